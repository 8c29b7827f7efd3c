// javapage.html in Chromium, Firefox and WebKit, from a file and from a web server on the
// loopback: a source picked and one dropped, through the page's own controls and their events;
// the download's bytes against the native program's page, the console text against its
// console, the preview's text and colours, and not one request for any other address.
//
// Environment: JAVAPAGE_WEB_PAGE (build/web/javapage.html when unset), JAVAPAGE_PROGRAM (the
// native program, build/ci/javapage), JAVAPAGE_ENGINES (see ../browser/locate.mjs),
// JAVAPAGE_BROWSER_OUT (where the browsers' profiles go).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchEngine, outDir } from '../browser/browsers.mjs';
import { expectedLines, pageText, readKeywordFile } from '../browser/expected.mjs';
import { askedEngines } from '../browser/locate.mjs';
import { madeSources } from '../browser/made-sources.mjs';
import { bundledKeywordFile, repo, runNative } from './native.mjs';

const pageFile = process.env.JAVAPAGE_WEB_PAGE || path.join(repo, 'build', 'web', 'javapage.html');
const program = process.env.JAVAPAGE_PROGRAM || path.join(repo, 'build', 'ci', 'javapage');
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
  };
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

function checkConversion(seen, native, what) {
  assert.equal(seen.exitCode, String(native.exitCode), `${what}: exit code`);
  assert.equal(seen.console, native.console.toString('utf8').replace(/\r\n/g, '\n'), `${what}: console text`);
  if (native.exitCode !== 0) {
    assert.equal(seen.state, 'failed', `${what}: state`);
    assert.equal(seen.downloadName, null, `${what}: no download`);
    return;
  }
  assert.equal(seen.state, 'done', `${what}: state`);
  assert.equal(seen.downloadName, native.pageName, `${what}: the download's name`);
  assert.ok(Buffer.from(seen.download, 'base64').equals(native.page), `${what}: the download's bytes`);
  // The preview reads the page's bytes as windows-1252, as a browser opening the file does.
  assert.equal(seen.previewText, pageText(native.page, 'windows-1252'), `${what}: the preview's text`);
}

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
            assert.deepEqual(seen.resources.filter((name) => !name.startsWith('blob:')), [], 'resources requested');
          } finally {
            await view.close();
          }
          if (way === 'server') assert.deepEqual(server.requests.slice(before), ['/javapage.html'], 'requests to the server');
        });
      }
    });
  }
});
