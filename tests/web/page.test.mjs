// javapage.html in Chromium, Firefox and WebKit, from a file and from a web server on the
// loopback: a source picked and one dropped, through the page's own controls and their events;
// the download's bytes against the native program's page, the console text against its
// console, the preview's text and colours. Several sources picked, a folder picked and a folder
// dropped: the zip saved, unpacked and every file of it against javapage-site's own output for
// the same sources, and links followed in the previewed site. Not one request for any other
// address, and not one report of the page's policy blocking anything.
//
// Environment: JAVAPAGE_WEB_PAGE (build/web/javapage.html when unset), JAVAPAGE_PROGRAM (the
// native program, build/ci/javapage), JAVAPAGE_SITE_PROGRAM (build/ci/javapage-site),
// JAVAPAGE_ENGINES (see ../browser/locate.mjs), JAVAPAGE_BROWSER_OUT (where the browsers'
// profiles go), JAVAPAGE_SRC_ZIP (the JDK's sources, whose java/util Chromium converts).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchEngine, outDir } from '../browser/browsers.mjs';
import { expectedLines, pageText, readKeywordFile } from '../browser/expected.mjs';
import { javaFilesOf, sourceZip } from '../browser/jdk-sources.mjs';
import { askedEngines } from '../browser/locate.mjs';
import { madeSources } from '../browser/made-sources.mjs';
import { repo, runNative } from './native.mjs';
import { readTree, runNativeSite } from './native-site.mjs';

const pageFile = process.env.JAVAPAGE_WEB_PAGE || path.join(repo, 'build', 'web', 'javapage.html');
const program = process.env.JAVAPAGE_PROGRAM || path.join(repo, 'build', 'ci', 'javapage');
const smallPage = process.env.JAVAPAGE_WEB_SMALL_PAGE || path.join(repo, 'build', 'web-small-memory', 'javapage.html');
const siteProgram = process.env.JAVAPAGE_SITE_PROGRAM || path.join(repo, 'build', 'ci', 'javapage-site');
// The zip library the page bundles, for unpacking what it saves.
const { unzipSync } = await import(pathToFileURL(path.join(repo, 'web', 'node_modules', 'fflate', 'esm', 'index.mjs')).href);
const fixtures = path.join(repo, 'tests', 'browser', 'fixtures');

const rgb = {
  black: 'rgb(0, 0, 0)', white: 'rgb(255, 255, 255)', ivory: 'rgb(255, 255, 240)', blue: 'rgb(0, 0, 255)',
  navy: 'rgb(0, 0, 128)', green: 'rgb(0, 128, 0)', red: 'rgb(255, 0, 0)', maroon: 'rgb(128, 0, 0)',
  purple: 'rgb(128, 0, 128)', darkred: 'rgb(139, 0, 0)',
};

// A server that hands out the page alone and notes every request it gets.
async function startServer() {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.method === 'GET' && request.url === '/javapage.html') {
      const body = fs.readFileSync(pageFile);
      response.writeHead(200, { 'Content-Type': 'text/html', 'Content-Length': body.length, 'Cache-Control': 'no-store' });
      response.end(body);
    } else {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/javapage.html`, requests,
           close: () => new Promise((resolve) => server.close(resolve)) };
}

// In the page: waits until body's data-state is one of states and data-runs is runs.
async function waitFor({ states, runs }) {
  const until = Date.now() + 30_000;
  while (Date.now() < until) {
    const { state, runs: done } = document.body.dataset;
    if (states.includes(state) && Number(done) === runs) return { state, runs: Number(done) };
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return { state: document.body.dataset.state, runs: Number(document.body.dataset.runs), late: true };
}

// In the page: hands a file to one of its controls as a user's pick or drop does, through the
// control's files and its event. how is 'source', 'keywords' or 'drop'.
function give({ how, name, base64 }) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name));
  if (how === 'drop') {
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  } else {
    const input = document.getElementById(how);
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }
  return true;
}

// In the page: which element the drop zone's focus is on, and which keys there open the
// source's picker (its click, held here, would open the system's file chooser).
function keyboard() {
  const drop = document.getElementById('drop');
  const source = document.getElementById('source');
  drop.focus();
  const focused = document.activeElement.id;
  const opened = [];
  let key = null;
  const click = source.click;
  source.click = () => opened.push(key);
  for (key of ['Enter', ' ', 'a']) {
    drop.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  }
  source.click = click;
  return { focused, opened };
}

// In the page: what a user is shown after a conversion, the download's bytes in base64, and
// every resource the page and its preview have requested.
async function readResult() {
  const link = document.getElementById('download');
  const frame = document.getElementById('preview');
  let download = null;
  if (!link.hidden && link.href) {
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    download = btoa(text);
  }
  // The preview's document is ready once its <pre> is there.
  const until = Date.now() + 10_000;
  while (!link.hidden && !frame.contentDocument?.querySelector('pre') && Date.now() < until) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const doc = frame.contentDocument;
  const pre = doc?.querySelector('pre');
  const pieces = [];
  if (pre) {
    const walker = doc.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      pieces.push([node.data, getComputedStyle(node.parentElement).color]);
    }
  }
  const resources = [...performance.getEntriesByType('resource'),
                     ...(frame.contentWindow?.performance?.getEntriesByType('resource') ?? [])].map((entry) => entry.name);
  return {
    state: document.body.dataset.state, runs: Number(document.body.dataset.runs),
    console: document.getElementById('console').textContent,
    exitCode: document.getElementById('console').dataset.exitCode,
    downloadName: link.hidden ? null : link.getAttribute('download'), download,
    inUse: document.getElementById('keywords-in-use').textContent,
    previewText: pre ? pre.textContent : null, pieces,
    previewBackground: doc?.body ? getComputedStyle(doc.body).backgroundColor : null,
    resources,
    status: document.getElementById('status').textContent,
    folded: !document.getElementById('console-fold').open,
    firstLines: document.getElementById('console-first').textContent,
    violations: Number(document.body.dataset.violations),
  };
}

// In the page: a source picked whose bytes cannot be read, as when the file went away.
function giveUnreadable({ name }) {
  const file = new File(['gone'], name);
  Object.defineProperty(file, 'arrayBuffer', { value: () => Promise.reject(new DOMException('gone', 'NotReadableError')) });
  const input = document.getElementById('source');
  Object.defineProperty(input, 'files', { configurable: true, get: () => [file] });
  input.dispatchEvent(new Event('change', { bubbles: true }));
  delete input.files;
  return true;
}

// In the page: every resource the page and its preview have requested.
function requested() {
  const frame = document.getElementById('preview');
  return [...performance.getEntriesByType('resource'),
          ...(frame.contentWindow?.performance?.getEntriesByType('resource') ?? [])].map((entry) => entry.name);
}

// The pieces of the preview's <pre>, cut at line ends into each line's colour runs.
function seenLines(pieces) {
  const lines = [[]];
  for (const [data, colour] of pieces) {
    data.split('\n').forEach((part, n) => {
      if (n > 0) lines.push([]);
      if (!part) return;
      const last = lines.at(-1).at(-1);
      if (last && last[1] === colour) last[0] += part;
      else lines.at(-1).push([part, colour]);
    });
  }
  return lines;
}

const highlights = fs.readFileSync(path.join(fixtures, 'Highlights.java'));
const highlightsKeywords = fs.readFileSync(path.join(fixtures, 'keyWords.txt'));
const windows1252 = madeSources().find(({ why }) => why === 'windows-1252');
// A source of many lines longer than 74 columns, each of which the console names.
const longLines = Buffer.from(`public class Long {\n${Array.from({ length: 20 }, (_, n) =>
  `  int x${n} = 1; // ${'a long comment '.repeat(6)}\n`).join('')}}\n`);

function checkConversion(seen, native, what) {
  assert.equal(seen.exitCode, String(native.exitCode), `${what}: exit code`);
  assert.equal(seen.console, native.console.toString('utf8').replace(/\r\n/g, '\n'), `${what}: console text`);
  if (native.exitCode !== 0) {
    assert.equal(seen.state, 'failed', `${what}: state`);
    assert.equal(seen.downloadName, null, `${what}: no download`);
    return;
  }
  assert.equal(seen.state, 'done', `${what}: state`);
  // Saved, a page's name ends in .html, whatever the program named it.
  const saved = /\.html$/i.test(native.pageName) ? native.pageName : `${native.pageName}.html`;
  assert.equal(seen.downloadName, saved, `${what}: the download's name`);
  assert.ok(Buffer.from(seen.download, 'base64').equals(native.page), `${what}: the download's bytes`);
  // The preview reads the page's bytes as windows-1252, as a browser opening the file does.
  assert.equal(seen.previewText, pageText(native.page, 'windows-1252'), `${what}: the preview's text`);
}

// ---- Sites: several sources, a folder.

// In the page: hands sources to the page as a user's pick of several files, drop of them, pick
// of a folder or drop of a folder does, through the control's files and its event. files: [[path beneath the
// folder, base64]]. A File made here has no path beneath a picked folder, nor does a drop made
// here carry the folder's entries: those are given as the browser gives them, the folder
// input's files with their webkitRelativePath, and the drop's entries with createReader,
// readEntries (a few at a time, as browsers hand them out) and file.
function giveSources({ how, folder, files }) {
  const made = files.map(([name, base64]) => ({
    name, file: new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name.split('/').at(-1)),
  }));
  if (how === 'source' || how === 'drop-files') {
    const transfer = new DataTransfer();
    for (const { file } of made) transfer.items.add(file);
    if (how === 'drop-files') {
      document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      return true;
    }
    const input = document.getElementById('source');
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  } else if (how === 'folder') {
    const input = document.getElementById('folder');
    for (const { name, file } of made) Object.defineProperty(file, 'webkitRelativePath', { value: `${folder}/${name}` });
    Object.defineProperty(input, 'files', { configurable: true, get: () => made.map(({ file }) => file) });
    input.dispatchEvent(new Event('change', { bubbles: true }));
    delete input.files;
  } else {
    const folderEntry = (name) => {
      const children = new Map();
      return {
        name, isDirectory: true, isFile: false, children,
        createReader() {
          const left = [...children.values()];
          return { readEntries: (resolve) => setTimeout(() => resolve(left.splice(0, 2))) };
        },
      };
    };
    const root = folderEntry(folder);
    for (const { name, file } of made) {
      const parts = name.split('/');
      let at = root;
      for (const part of parts.slice(0, -1)) {
        if (!at.children.has(part)) at.children.set(part, folderEntry(part));
        at = at.children.get(part);
      }
      at.children.set(parts.at(-1), { name: parts.at(-1), isDirectory: false, isFile: true,
                                      file: (resolve) => setTimeout(() => resolve(file)) });
    }
    const event = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'dataTransfer', {
      value: { items: [{ kind: 'file', webkitGetAsEntry: () => root }], files: [] },
    });
    document.getElementById('drop').dispatchEvent(event);
  }
  return true;
}

// In the page: a folder picked that holds one source of size bytes, made here.
function giveLargeFolder({ folder, size }) {
  const file = new File([new Uint8Array(size).fill(0x61)], 'Large.java');
  Object.defineProperty(file, 'webkitRelativePath', { value: `${folder}/Large.java` });
  const input = document.getElementById('folder');
  Object.defineProperty(input, 'files', { configurable: true, get: () => [file] });
  input.dispatchEvent(new Event('change', { bubbles: true }));
  delete input.files;
  return true;
}

// In the page: what a user is shown after a site's conversion, the zip in base64, and the
// order of the result's parts in the page.
async function readSite() {
  const link = document.getElementById('download');
  const frame = document.getElementById('preview');
  const consoleView = document.getElementById('console');
  let zip = null;
  if (!link.hidden && link.href) {
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    zip = btoa(text);
  }
  const following = (a, b) => Boolean(a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING);
  return {
    state: document.body.dataset.state, runs: Number(document.body.dataset.runs),
    status: document.getElementById('status').textContent,
    console: consoleView.textContent, exitCode: consoleView.dataset.exitCode,
    folded: !document.getElementById('console-fold').open,
    downloadName: link.hidden ? null : link.getAttribute('download'), zip,
    shows: frame.dataset.shows ?? null,
    resultFirst: following(link, consoleView) && following(frame, consoleView),
    violations: Number(document.body.dataset.violations),
  };
}

// In the page: clicks the link of the preview's document that shows the text given (or, for
// an anchor on the same page, whose href is the one given), and waits until the preview shows
// the page it leads to (shows) and that page is loaded.
async function followLink({ text, shows }) {
  const frame = document.getElementById('preview');
  const link = [...frame.contentDocument.querySelectorAll('a[href]')]
    .find((a) => (text.startsWith('#') ? a.getAttribute('href') === text : a.textContent === text));
  if (!link) return { missing: text };
  // Another page is another document; an anchor on the same page keeps the one there is.
  const before = frame.contentDocument;
  const samePage = frame.dataset.shows === shows;
  link.click();
  const until = Date.now() + 10_000;
  while (Date.now() < until) {
    const doc = frame.contentDocument;
    if (frame.dataset.shows === shows && (doc === before) === samePage && doc?.readyState === 'complete' &&
        doc.querySelector(shows === 'index.html' ? 'table, p' : 'pre')) {
      return { shows, title: doc.title, text: doc.body.textContent, scrolled: doc.scrollingElement?.scrollTop ?? 0 };
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return { late: frame.dataset.shows };
}

// The text a document's body shows, read here from the page's bytes: for comparing what the
// preview shows with the saved file.
const bodyText = (html) => html.replace(/^[\s\S]*?<body[^>]*>/i, '').replace(/<\/body>[\s\S]*$/i, '')
  .replace(/<[^>]*>/g, '');

// A made tree: two folders, a class of one linked from another, a name in other scripts than
// Latin, windows-1252 and UTF-8 bytes, CR LF, a file that is no source, and two sources whose
// pages would share a name (so that the site reports it and exits 1).
const madeTree = [
  ['geometry/Shape.java', Buffer.from('public class Shape {\n  int sides;\n}\n')],
  ['geometry/Circle.java', Buffer.from('public class Circle {\r\n  Shape outline;\r\n  int radius = 2;\r\n}\r\n')],
  ['Σχήμα/Résumé.java', Buffer.from(`public class Résumé {\n${'  int line = 1; // a line long enough to be counted as longer than the page\'s width\n'.repeat(3)}}\n`)],
  ['Main.java', Buffer.from('class Main { Circle c = new Circle(); }\n')],
  ['text/Windows1252.java', windows1252.bytes],
  ['odd/Twice.java', Buffer.from('class Twice {}\n')],
  ['odd/Twice.JAVA', Buffer.from('class Twice { int b; }\n')],
  ['notes.txt', Buffer.from('not a source\n')],
];
// Loose files, in the order of their names as a shell's *.java gives them to javapage-site (the
// page orders them so, whatever order they were picked in); the page leaves out a picked file
// that is no source, which javapage-site would refuse as a SOURCE.
const looseFiles = madeTree.filter(([name]) => name.endsWith('.java') && (!name.includes('/') || name.startsWith('geometry/')))
  .map(([name, bytes]) => [name.split('/').at(-1), bytes]).sort(([a], [b]) => (a < b ? -1 : 1));
const picked = [...looseFiles].reverse().concat([madeTree.find(([name]) => name === 'notes.txt')]);

// The zip's files, beneath its one folder, against javapage-site's output, byte for byte.
function checkZip(seen, native, folder, what) {
  assert.equal(seen.downloadName, `${folder}.zip`, `${what}: the zip's name`);
  const unpacked = unzipSync(Buffer.from(seen.zip, 'base64'));
  const names = Object.keys(unpacked).filter((name) => !name.endsWith('/'));
  assert.ok(names.every((name) => name.startsWith(`${folder}/`)), `${what}: every file beneath ${folder}/`);
  assert.deepEqual(names.map((name) => name.slice(folder.length + 1)).sort(), [...native.files.keys()].sort(),
                   `${what}: the zip's files`);
  for (const [name, bytes] of native.files) {
    // As text of one byte a character, so that a difference shows where it is.
    assert.equal(Buffer.from(unpacked[`${folder}/${name}`]).toString('latin1'), bytes.toString('latin1'),
                 `${what}: ${name}'s bytes`);
  }
}

function checkSite(seen, native, folder, what) {
  assert.equal(seen.violations, 0, `${what}: policy violations`);
  assert.equal(seen.exitCode, String(native.exitCode), `${what}: exit code`);
  assert.equal(seen.state, native.exitCode === 0 ? 'done' : 'partial', `${what}: state`);
  // The native console names the sources by the paths it was given, the page's by the picked
  // folder's name and the paths beneath it, or the files' names.
  const nativeConsole = native.console.replaceAll(`${native.sourcesAt}/`, '');
  assert.equal(seen.console, nativeConsole, `${what}: console text`);
  assert.ok(seen.resultFirst, `${what}: the save link and the preview come before the console`);
  assert.equal(seen.shows, 'index.html', `${what}: the preview shows the index`);
  checkZip(seen, native, folder, what);
}
const asBase64 = (tree) => tree.map(([name, bytes]) => [name, bytes.toString('base64')]);

describe('javapage.html', { concurrency: true }, () => {
  before(() => {
    assert.ok(fs.existsSync(pageFile), `no ${pageFile}: bash scripts/web.sh makes it`);
  });
  for (const engineName of askedEngines()) {
    describe(engineName, { concurrency: 1 }, () => {
      let engine;
      let server;  // one for each engine, whose requests are its own
      before(async () => {
        fs.mkdirSync(outDir, { recursive: true });
        server = await startServer();
        engine = await launchEngine(engineName);
        console.log(`${engineName}: ${engine.version}`);
      });
      after(async () => {
        await engine?.close();
        await server?.close();
      });
      for (const way of ['file', 'server']) {
        test(`${engineName}, ${way}: pick, drop, refuse, and no other request`, { timeout: 180_000 }, async () => {
          const url = way === 'file' ? pathToFileURL(pageFile).href : server.url;
          const before = server.requests.length;
          const view = await engine.open(url);
          try {
            assert.deepEqual(await view.evaluate(waitFor, { states: ['ready'], runs: 0 }), { state: 'ready', runs: 0 });

            // Keyboard: the drop zone takes the focus, and Enter or Space there opens the picker.
            assert.deepEqual(await view.evaluate(keyboard), { focused: 'drop', opened: ['Enter', ' '] });

            // A keyword file picked, then a source picked.
            await view.evaluate(give, { how: 'keywords', name: 'keyWords.txt', base64: highlightsKeywords.toString('base64') });
            await view.evaluate(give, { how: 'source', name: 'Highlights.java', base64: highlights.toString('base64') });
            assert.deepEqual(await view.evaluate(waitFor, { states: ['done', 'failed'], runs: 1 }), { state: 'done', runs: 1 });
            let seen = await view.evaluate(readResult);
            assert.match(seen.inUse, /keyWords\.txt, picked/);
            checkConversion(seen, runNative(program, { sourceName: 'Highlights.java', sourceBytes: highlights,
                                                       keywordBytes: highlightsKeywords }), 'Highlights.java');
            const config = readKeywordFile(highlightsKeywords.toString('latin1'));
            const expected = expectedLines(highlights, config, 'Highlights').lines
              .map(({ runs }) => runs.map(([text, colour]) => [text, rgb[colour]]));
            assert.deepEqual(seenLines(seen.pieces).slice(0, expected.length), expected, 'the preview\'s colours');
            assert.equal(seen.previewBackground, rgb[config.background]);

            // The built-in keyword file again, and a windows-1252 source dropped.
            await view.evaluate(() => { document.getElementById('bundled').click(); return true; });
            assert.deepEqual(await view.evaluate(waitFor, { states: ['done'], runs: 2 }), { state: 'done', runs: 2 });
            await view.evaluate(give, { how: 'drop', name: 'Windows1252.java', base64: windows1252.bytes.toString('base64') });
            assert.deepEqual(await view.evaluate(waitFor, { states: ['done', 'failed'], runs: 3 }), { state: 'done', runs: 3 });
            seen = await view.evaluate(readResult);
            assert.match(seen.inUse, /built-in complete keyWords\.txt/);
            checkConversion(seen, runNative(program, { sourceName: 'Windows1252.java', sourceBytes: windows1252.bytes }),
                            'Windows1252.java');
            assert.ok(seen.previewText.includes('Preis: 10 € – “günstig” … ‰ • ™'), 'windows-1252 read as windows-1252');

            // A page name that ends in .java is refused, and the page goes on.
            await view.evaluate(give, { how: 'source', name: 'Shapes.java.java', base64: highlights.toString('base64') });
            assert.deepEqual(await view.evaluate(waitFor, { states: ['failed'], runs: 4 }), { state: 'failed', runs: 4 });
            seen = await view.evaluate(readResult);
            checkConversion(seen, runNative(program, { sourceName: 'Shapes.java.java', sourceBytes: highlights }),
                            'Shapes.java.java');
            assert.match(seen.status, /^Shapes\.java\.java was not converted\.$/);

            // A name whose page the program names without .html is saved with it; a long
            // console is folded and shows its first lines.
            await view.evaluate(give, { how: 'source', name: 'x.bat.java', base64: longLines.toString('base64') });
            assert.deepEqual(await view.evaluate(waitFor, { states: ['done', 'failed'], runs: 5 }), { state: 'done', runs: 5 });
            seen = await view.evaluate(readResult);
            checkConversion(seen, runNative(program, { sourceName: 'x.bat.java', sourceBytes: longLines }), 'x.bat.java');
            assert.equal(seen.downloadName, 'x.bat.html');
            assert.ok(seen.folded, 'a long console is folded');
            assert.ok(seen.firstLines.startsWith(seen.console.split('\n').slice(0, 4).join('\n')), 'its first lines shown');

            // A source that cannot be read: the status line says so.
            await view.evaluate(giveUnreadable, { name: 'Gone.java' });
            assert.deepEqual(await view.evaluate(waitFor, { states: ['failed'], runs: 6 }), { state: 'failed', runs: 6 });
            seen = await view.evaluate(readResult);
            assert.equal(seen.status, 'Gone.java could not be read.');
            assert.equal(seen.downloadName, null);
            assert.equal(seen.violations, 0, 'policy violations');
            assert.deepEqual(seen.resources.filter((name) => !name.startsWith('blob:')), [], 'resources requested');
          } finally {
            await view.close();
          }
          if (way === 'server') assert.deepEqual(server.requests.slice(before), ['/javapage.html'], 'requests to the server');
        });
        test(`${engineName}, ${way}: several sources, a folder picked and dropped, the zip, links`, { timeout: 180_000 }, async () => {
          const url = way === 'file' ? pathToFileURL(pageFile).href : server.url;
          const before = server.requests.length;
          const view = await engine.open(url);
          try {
            assert.deepEqual(await view.evaluate(waitFor, { states: ['ready'], runs: 0 }), { state: 'ready', runs: 0 });
            const settled = ['done', 'partial', 'failed'];

            // Several files picked: the site of their bare names, saved as site.zip.
            await view.evaluate(giveSources, { how: 'source', files: asBase64(picked) });
            assert.deepEqual(await view.evaluate(waitFor, { states: settled, runs: 1 }), { state: 'done', runs: 1 });
            checkSite(await view.evaluate(readSite), runNativeSite(siteProgram, { folder: null, sources: looseFiles }),
                      'site', 'several files');

            // A keyword file picked converts the same files again with it.
            await view.evaluate(give, { how: 'keywords', name: 'keyWords.txt', base64: highlightsKeywords.toString('base64') });
            assert.deepEqual(await view.evaluate(waitFor, { states: settled, runs: 2 }), { state: 'done', runs: 2 });
            checkSite(await view.evaluate(readSite),
                      runNativeSite(siteProgram, { folder: null, sources: looseFiles, keywordBytes: highlightsKeywords }),
                      'site', 'several files, a keyword file picked');
            await view.evaluate(() => { document.getElementById('bundled').click(); return true; });
            assert.deepEqual(await view.evaluate(waitFor, { states: settled, runs: 3 }), { state: 'done', runs: 3 });

            // A folder picked: its own name dropped from the paths, the zip named after it.
            const native = runNativeSite(siteProgram, { folder: 'tree', sources: madeTree });
            await view.evaluate(giveSources, { how: 'folder', folder: 'tree', files: asBase64(madeTree) });
            assert.deepEqual(await view.evaluate(waitFor, { states: settled, runs: 4 }), { state: 'partial', runs: 4 });
            checkSite(await view.evaluate(readSite), native, 'tree', 'a folder picked');

            // The previewed index's links open the pages in the preview, and theirs lead on.
            for (const [text, shows, holds] of [
              ['Circle.java', 'geometry/Circle.html', 'Shape outline;'],
              ['Shape', 'geometry/Shape.html', 'int sides;'],
              ['#L2', 'geometry/Shape.html', 'int sides;'],
              ['Index', 'index.html', 'Keyword file'],
              ['Résumé.java', 'Σχήμα/Résumé.html', 'public class Résumé'],
            ]) {
              const seen = await view.evaluate(followLink, { text, shows });
              assert.equal(seen.shows, shows, `${text} leads to ${shows} (${JSON.stringify(seen)})`);
              assert.ok(seen.text.includes(holds), `${shows} holds ${holds}`);
            }

            // A folder dropped, its entries read a few at a time: the same site.
            await view.evaluate(giveSources, { how: 'drop', folder: 'tree', files: asBase64(madeTree) });
            assert.deepEqual(await view.evaluate(waitFor, { states: settled, runs: 5 }), { state: 'partial', runs: 5 });
            checkSite(await view.evaluate(readSite), native, 'tree', 'a folder dropped');

            // Several files dropped: the site of their names, as when picked.
            await view.evaluate(giveSources, { how: 'drop-files', files: asBase64(picked) });
            assert.deepEqual(await view.evaluate(waitFor, { states: settled, runs: 6 }), { state: 'done', runs: 6 });
            checkSite(await view.evaluate(readSite), runNativeSite(siteProgram, { folder: null, sources: looseFiles }),
                      'site', 'several files dropped');
            const resources = await view.evaluate(requested);
            assert.deepEqual(resources.filter((name) => !name.startsWith('blob:')), [], 'resources requested');
          } finally {
            await view.close();
          }
          if (way === 'server') assert.deepEqual(server.requests.slice(before), ['/javapage.html'], 'requests to the server');
        });
      }
    });
  }

  // java/util picked as a folder, once, in Chromium from a file: every file of the zip equals
  // javapage-site's.
  test('chromium, file: java/util picked as a folder', {
    timeout: 300_000,
    skip: !askedEngines().includes('chromium') ? 'no chromium here' : sourceZip ? false : 'no JDK sources',
  }, async () => {
    const prefix = 'java.base/java/util/';
    const util = [...javaFilesOf(sourceZip)].filter(({ name }) => name.startsWith(prefix))
      .map(({ name, bytes }) => [name.slice(prefix.length), bytes]);
    const engine = await launchEngine('chromium');
    try {
      const view = await engine.open(pathToFileURL(pageFile).href);
      assert.deepEqual(await view.evaluate(waitFor, { states: ['ready'], runs: 0 }), { state: 'ready', runs: 0 });
      await view.evaluate(giveSources, { how: 'folder', folder: 'util', files: asBase64(util) });
      assert.deepEqual(await view.evaluate(waitFor, { states: ['done', 'partial', 'failed'], runs: 1 }),
                       { state: 'done', runs: 1 });
      checkSite(await view.evaluate(readSite), runNativeSite(siteProgram, { folder: 'util', sources: util }),
                'util', 'java/util');
    } finally {
      await engine.close();
    }
  });

  // In a build whose module may take only 64 MB, a folder too large for it is said to be so in
  // one line, and the next folder converts.
  test('chromium, file: a folder too large for the memory', {
    timeout: 120_000,
    skip: !askedEngines().includes('chromium') ? 'no chromium here' : fs.existsSync(smallPage) ? false : `no ${smallPage}`,
  }, async () => {
    const engine = await launchEngine('chromium');
    try {
      const view = await engine.open(pathToFileURL(smallPage).href);
      assert.deepEqual(await view.evaluate(waitFor, { states: ['ready'], runs: 0 }), { state: 'ready', runs: 0 });
      await view.evaluate(giveLargeFolder, { folder: 'large', size: 80e6 });
      assert.deepEqual(await view.evaluate(waitFor, { states: ['done', 'partial', 'failed'], runs: 1 }),
                       { state: 'failed', runs: 1 });
      let seen = await view.evaluate(readSite);
      assert.equal(seen.console, 'large is too large for the memory of this page.\n');
      assert.equal(seen.status, 'large is too large for the memory of this page.');
      assert.equal(seen.downloadName, null);
      await view.evaluate(giveSources, { how: 'folder', folder: 'tree', files: asBase64(madeTree) });
      assert.deepEqual(await view.evaluate(waitFor, { states: ['done', 'partial', 'failed'], runs: 2 }),
                       { state: 'partial', runs: 2 });
      seen = await view.evaluate(readSite);
      checkSite(seen, runNativeSite(siteProgram, { folder: 'tree', sources: madeTree }), 'tree', 'after it');
    } finally {
      await engine.close();
    }
  });
});
