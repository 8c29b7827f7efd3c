// The web page's module, taken out of build/web/javapage.html, against the native program
// (build/ci/javapage): the page's bytes, its name, the console text and the exit code must be
// the same for real JDK sources with LF and CR LF line ends, made sources in UTF-8,
// windows-1252 and ill-formed UTF-8, crafted keyword files and names, all in one instance of
// the module, call after call.
//
// Environment: JAVAPAGE_WEB_PAGE (the page, build/web/javapage.html when unset),
// JAVAPAGE_PROGRAM (the native program, build/ci/javapage), JAVAPAGE_SRC_ZIP (the JDK's
// sources; scripts/jdk-sources.sh finds them when unset), JAVAPAGE_RANDOM_SOURCES (300).
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { javaFilesOf, sourceZip, sourceZipMissing } from '../browser/jdk-sources.mjs';
import { madeSources } from '../browser/made-sources.mjs';
import { loadModule } from './module.mjs';
import { repo, runNative } from './native.mjs';

const pageFile = process.env.JAVAPAGE_WEB_PAGE || path.join(repo, 'build', 'web', 'javapage.html');
const program = process.env.JAVAPAGE_PROGRAM || path.join(repo, 'build', 'ci', 'javapage');
const zip = sourceZip;
const randomCount = Number(process.env.JAVAPAGE_RANDOM_SOURCES || 300);

let module;
before(async () => {
  module = await loadModule(pageFile);
});

const crlf = (bytes) => Buffer.from(bytes.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');

// Converts the case both ways and compares everything; the message names the case.
function same(what, { sourceName, sourceBytes, keywordBytes = null }) {
  const native = runNative(program, { sourceName, sourceBytes, keywordBytes });
  const mine = module.convert(sourceBytes, sourceName, keywordBytes);
  assert.ok(!mine.tooLarge, `${what}: the module had no room for ${sourceBytes.length} bytes`);
  assert.equal(mine.exitCode, native.exitCode, `${what}: exit code`);
  assert.equal(mine.console.toString('latin1'), native.console.toString('latin1'), `${what}: console text`);
  if (native.pageName !== null) assert.equal(mine.pageName, native.pageName, `${what}: page name`);
  assert.ok(mine.page.equals(native.page), `${what}: page bytes differ`);
  return mine;
}

// A small generator of its own, so that the 300 sources are the same at every run.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

let jdk = null;
function jdkSources() {
  jdk ??= [...javaFilesOf(zip)].sort((a, b) => (a.name < b.name ? -1 : 1));
  return jdk;
}
const skipJdk = zip ? false : sourceZipMissing;

test('java/util, as it is', { skip: skipJdk }, () => {
  const files = jdkSources().filter(({ name }) => name.startsWith('java.base/java/util/'));
  assert.ok(files.length > 300, `${files.length} files under java/util`);
  for (const { name, bytes } of files) same(name, { sourceName: path.basename(name), sourceBytes: bytes });
});

test(`${randomCount} random JDK sources, with LF and with CR LF`, { skip: skipJdk }, () => {
  const files = jdkSources();
  const next = random(27);
  for (let n = 0; n < randomCount; n++) {
    const { name, bytes } = files[Math.floor(next() * files.length)];
    same(`${name} (LF)`, { sourceName: path.basename(name), sourceBytes: bytes });
    same(`${name} (CR LF)`, { sourceName: path.basename(name), sourceBytes: crlf(bytes) });
  }
});

test('made sources: UTF-8, windows-1252, ill-formed UTF-8', () => {
  for (const { name, bytes, why } of madeSources()) {
    same(`${name} (${why})`, { sourceName: path.basename(name), sourceBytes: bytes });
    same(`${name} (${why}, CR LF)`, { sourceName: path.basename(name), sourceBytes: crlf(bytes) });
  }
});

const source = Buffer.from('public class Shapes {\n\t/* a "comment" */ String s = "<b>&</b>";\r\n' +
                           `\tint x = 1; // ${'long '.repeat(20)}\n}\r\rtail\x1Aafter`, 'latin1');

test('crafted keyword files', () => {
  const settings = (lineNumbers = 'no') =>
    `comment: teal\ntext: navy\nbackground: ivory\nstring: olive\nclassname: fuchsia\nlinenumbers: ${lineNumbers}\n`;
  const files = {
    'no groups': `0\n${settings()}`,
    'numbered, CR LF and a Ctrl-Z': `${`2\nblue class public END\nred int END\n${settings('yes')}`.replace(/\n/g, '\r\n')}\x1Ared`,
    'count beyond the groups': `7\nblue class END\n${settings()}`,
    'count with letters': `two\nblue class END\n${settings()}`,
    'markup in colour names': `1\n"><b>x</b> class END\ncomment: <i>\ntext: a&b\nbackground: "\nstring: '\nclassname: <\nlinenumbers: yes\n`,
    'comments and a byte-order mark': `\ufeff! a comment\n1\n! another\nmaroon String END\n${settings()}`,
    'empty': '',
    'settings cut short': '1\nblue class END\ncomment: red\n',
  };
  for (const [what, text] of Object.entries(files)) {
    same(`keyword file: ${what}`, { sourceName: 'Shapes.java', sourceBytes: source,
                                    keywordBytes: Buffer.from(text, 'utf8') });
  }
});

test('names: completed, refused, beyond ASCII', () => {
  for (const sourceName of ['Shapes', 'Shapes.java', 'a.b.java', 'Shapes.JAVA', 'Shapes.txt', '.java',
                            'Shapes.java.java', 'Shapes.Java.JAVA', 'x.java.txt', 'Grüße.java', 'my file.java']) {
    same(`name ${sourceName}`, { sourceName, sourceBytes: source });
  }
});

test('made bytes: empty, NUL, lone CRs, no last line feed, many long lines', () => {
  const cases = {
    empty: Buffer.alloc(0),
    'only a Ctrl-Z': Buffer.from('\x1A'),
    'NUL bytes': Buffer.from('class A { char c = \'\0\'; }\0\n', 'latin1'),
    'lone CRs': Buffer.from('a\rb\r\r\nc\r', 'latin1'),
    'no last line feed': Buffer.from('class A {}', 'latin1'),
    'every byte': Buffer.from(Array.from({ length: 256 }, (_, n) => n)),
    'many long lines': Buffer.from(`${'x'.repeat(100)}\n`.repeat(5000)),
    'one long line': Buffer.from('y'.repeat(300000)),
    'a word of 3 MB, a key': Buffer.from(`class ${'W'.repeat(3_000_000)} {}\n`),
  };
  for (const [what, bytes] of Object.entries(cases)) same(what, { sourceName: 'A.java', sourceBytes: bytes });
});

test('calls in a row do not add up', () => {
  const first = same('first', { sourceName: 'A.java', sourceBytes: source });
  const second = same('second', { sourceName: 'A.java', sourceBytes: source });
  assert.ok(second.console.equals(first.console));
});

test('the module compiles the bytes it holds, with no request for them', async () => {
  // As in a page or a worker: fetch and XMLHttpRequest are there, and each request is seen.
  const requests = [];
  const fetch = (url) => {
    requests.push(`fetch ${String(url).slice(0, 40)}`);
    return Promise.reject(new TypeError('refused by the page\'s policy'));
  };
  function XMLHttpRequest() { requests.push('XMLHttpRequest'); throw new Error('refused'); }
  const web = await loadModule(pageFile, { window: {}, process: undefined, fetch, XMLHttpRequest });
  assert.deepEqual(requests, []);
  const run = web.convert(source, 'Shapes.java', null);
  assert.equal(run.exitCode, 0);
  assert.ok(run.page.equals(module.convert(source, 'Shapes.java', null).page));
  assert.deepEqual(requests, []);
});
