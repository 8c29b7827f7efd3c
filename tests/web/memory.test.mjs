// The module's memory: a source of 200 MB converts in the page's own build, as the native
// program converts it; in a build whose memory is capped small (JAVAPAGE_WEB_SMALL_PAGE,
// build/web-small-memory/javapage.html, made with -DJAVAPAGE_WEB_MAXIMUM_MEMORY=64MB), running
// out of memory gives the program's message and the next conversion works, and a source that
// cannot even be copied in is told apart. A site, ended, leaves the heap's bytes in use where
// they were; one too large for the small build gives null, and the next site works.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { javaFilesOf, sourceZip, sourceZipMissing } from '../browser/jdk-sources.mjs';
import { loadModule } from './module.mjs';
import { repo, runNative } from './native.mjs';

const pageFile = process.env.JAVAPAGE_WEB_PAGE || path.join(repo, 'build', 'web', 'javapage.html');
const smallPage = process.env.JAVAPAGE_WEB_SMALL_PAGE || path.join(repo, 'build', 'web-small-memory', 'javapage.html');
const program = process.env.JAVAPAGE_PROGRAM || path.join(repo, 'build', 'ci', 'javapage');
const zip = sourceZip;
const outOfMemory = 'Not enough memory.\r\nThere was a problem. Closing program.\r\n';

// Java-like code of the given size: a class of many methods, lines of every kind.
function code(size) {
  const block = Buffer.from([
    '/** A method\'s comment, with <markup> & "quotes". */',
    'public static int count(final String text, char c) { // counts c',
    '\tint n = 0; for (int i = 0; i < text.length(); i++) if (text.charAt(i) == c) n++;',
    '\treturn n; /* the count */ }',
    `\tString s = "${'a long string '.repeat(6)}";`,
    '',
  ].join('\n'));
  return Buffer.concat(Array(Math.ceil(size / block.length)).fill(block)).subarray(0, size);
}

const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The JDK's sources one after another, up to size bytes: real code, whose page is about 2.4
// times the source's size.
function jdkCode(size) {
  const parts = [];
  let total = 0;
  for (const { bytes } of javaFilesOf(zip)) {
    parts.push(bytes);
    total += bytes.length;
    if (total >= size) break;
  }
  return Buffer.concat(parts).subarray(0, size);
}

test('a 200 MB source of real code converts as the program converts it',
     { skip: zip ? false : sourceZipMissing }, async () => {
  const module = await loadModule(pageFile);
  const source = jdkCode(200 * 1000 * 1000);
  const mine = module.convert(source, 'Large.java', null);
  assert.ok(!mine.tooLarge, 'the module took the source');
  const native = runNative(program, { sourceName: 'Large.java', sourceBytes: source });
  assert.equal(mine.exitCode, 0);
  assert.equal(mine.console.toString('latin1'), native.console.toString('latin1'));
  assert.equal(mine.page.length, native.page.length);
  assert.equal(sha(mine.page), sha(native.page));
});

test('out of memory, then a good conversion', { skip: fs.existsSync(smallPage) ? false : `no ${smallPage}` }, async () => {
  const module = await loadModule(smallPage);
  const good = () => {
    const run = module.convert(Buffer.from('class A {}\n'), 'A.java', null);
    assert.equal(run.exitCode, 0);
    assert.match(run.console.toString(), /^File conversion complete\.\r\nOutput saved as A\.html\r\n/);
  };
  good();
  for (const size of [20e6, 30e6]) {
    const run = module.convert(code(size), 'Large.java', null);
    assert.ok(!run.tooLarge, `the module took ${size} bytes`);
    assert.equal(run.console.toString('latin1'), outOfMemory);
    assert.equal(run.exitCode, 1);
    assert.equal(run.page.length, 0);
    good();
  }
  assert.deepEqual(module.convert(code(100e6), 'Huge.java', null), { tooLarge: true });
  good();
});

// A small site's sources: a folder, a class that links to another, a line wider than 74.
const smallSite = [
  { path: 'A.java', bytes: Buffer.from('class A { B b; }\n') },
  { path: 'sub/B.java', bytes: Buffer.from(`class B { // ${'wide '.repeat(20)}\n}\n`) },
];

test('a site ended leaves the heap as it found it', async () => {
  const module = await loadModule(pageFile);
  const before = module.inUse();
  const first = module.site(smallSite, { top: 'tree' });
  assert.equal(first.exitCode, 0);
  assert.equal(module.inUse(), before, 'in use after the first site');
  const site = module.site([...smallSite, { path: 'Large.java', bytes: code(5e6) }], { top: 'tree' });
  assert.equal(site.pages.size, 4);
  assert.equal(module.inUse(), before, 'in use after a site with a large page');
});

test('a site too large for the memory gives null, and the next site works',
     { skip: fs.existsSync(smallPage) ? false : `no ${smallPage}` }, async () => {
  const module = await loadModule(smallPage);
  const good = module.site(smallSite, { top: 'tree' });
  assert.equal(good.exitCode, 0);
  const before = module.inUse();
  for (const size of [20e6, 30e6]) {
    assert.equal(module.site([...smallSite, { path: 'Large.java', bytes: code(size) }], { top: 'tree' }), null,
                 `a site with a source of ${size} bytes`);
    assert.equal(module.inUse(), before, `in use after the site of ${size} bytes`);
    const again = module.site(smallSite, { top: 'tree' });
    assert.equal(again.exitCode, 0);
    assert.deepEqual([...again.pages.keys()], [...good.pages.keys()]);
    for (const [name, bytes] of good.pages) assert.ok(again.pages.get(name).equals(bytes), name);
    assert.ok(again.console.equals(good.console));
  }
});
