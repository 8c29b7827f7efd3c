// Converts real Java code, the JDK's own sources, with the complete Java keyWords.txt (line
// numbers on), opens each page in headless Chromium and checks that the reader sees the
// page's own text: the <pre> block's innerText, line by line, against the page's bytes read
// as UTF-8 with the markup removed and the entities undone; and that a page of a UTF-8
// source shows no replacement character U+FFFD that the source does not hold.
//
// The sources: the dozen files of src.zip with the most ended block comments (each used to
// leave an element open), and files whose text holds 0xB4 inside a UTF-8 character (the byte
// the page writes as "&acute;" elsewhere), chosen afresh from the archive on every run.
//
// Environment: JAVAPAGE_PROGRAM (the javapage executable, required), JAVAPAGE_SRC_ZIP (the
// archive; Debian's openjdk-17-source when unset), JAVAPAGE_BROWSER_OUT (see chromium.mjs).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { convert, launchChromium, outDir, repo } from './chromium.mjs';
import { defaultSourceZip, isValidUtf8, pickRealSources } from './jdk-sources.mjs';

const program = process.env.JAVAPAGE_PROGRAM;
const sourceZip = process.env.JAVAPAGE_SRC_ZIP || defaultSourceZip;
const keywordFile = path.join(repo, 'examples', 'complete', 'keyWords.txt');
const pagesDir = path.join(outDir, 'real-code');

const entities = { '&lt;': '<', '&gt;': '>', '&amp;': '&', '&quot;': '"', '&acute;': '\u00b4' };

// What the <pre> block of a page says, as the HTML parser reads the bytes: decoded (as UTF-8
// unless told otherwise), the tags dropped, the five entities the page uses undone in one
// pass, and the parser's own rules applied: a line feed right after <pre> is dropped, CR LF
// and CR become LF, and a NUL character is ignored.
function pageText(bytes, encoding = 'utf-8') {
  const html = new TextDecoder(encoding).decode(bytes);
  const start = html.indexOf('<pre>');
  const end = html.lastIndexOf('</pre>');
  assert.ok(start >= 0 && end > start, 'the page has one <pre> block');
  return html.slice(start + '<pre>'.length, end)
    .replace(/<[^>]*>/g, '')
    .replace(/&(?:lt|gt|amp|quot|acute);/g, (entity) => entities[entity])
    .replace(/^\n/, '')
    .replace(/\r\n?/g, '\n')
    .replaceAll('\0', '');
}

function readPage() {
  const blocks = document.querySelectorAll('pre');
  return { blocks: blocks.length, text: blocks[0]?.innerText ?? '', characterSet: document.characterSet };
}

const count = (text, character) => text.split(character).length - 1;
const quoted = (line) => JSON.stringify(line === undefined ? '(no line)' : line.length > 160 ? `${line.slice(0, 160)}...` : line);

// Lines that differ at the same place in two texts: how many, and the first of them.
function compareLines(expected, seen) {
  const want = expected.split('\n');
  const got = seen.split('\n');
  let differing = 0;
  let first;
  for (let n = 0; n < Math.max(want.length, got.length); n++) {
    if (want[n] === got[n]) continue;
    differing++;
    first ??= n;
  }
  return { lines: want.length, differing, first, want: want[first], got: got[first] };
}

const skipReason = !fs.existsSync(sourceZip) &&
  `${sourceZip} is missing: install Debian's openjdk-17-source (setup.sh does, as root)`;
const picked = skipReason ? { mostComments: [], acute: [], acuteTotal: 0 } : pickRealSources(sourceZip);
const sources = [
  ...picked.mostComments.map((file) => ({ ...file, why: `${file.comments} ended block comments` })),
  ...picked.acute.map((file) => ({
    ...file, why: `0xB4 inside a UTF-8 character${file.unescaped ? ', its \\u escapes written as UTF-8' : ''}`,
  })),
];

let browser;
const figures = [];
before(async () => {
  if (skipReason) return;
  assert.ok(program, 'JAVAPAGE_PROGRAM must name the javapage executable');
  fs.mkdirSync(pagesDir, { recursive: true });
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  if (figures.length === 0) return;
  const failed = figures.filter((f) => f.differing > 0 || f.replacements > 0);
  const lines = figures.reduce((sum, f) => sum + f.lines, 0);
  const differing = figures.reduce((sum, f) => sum + f.differing, 0);
  console.log(`real code: ${figures.length} pages, ${lines} lines; ${failed.length} pages fail, ` +
              `${differing} lines differ, ${figures.reduce((sum, f) => sum + f.replacements, 0)} ` +
              `U+FFFD too many (${picked.acuteTotal} files hold 0xB4 inside a character)`);
});

test('real code: the picked sources', { skip: skipReason }, () => {
  assert.equal(picked.mostComments.length, 12, 'a dozen files with the most block comments');
  assert.ok(picked.acute.length > 0, 'files with 0xB4 inside a UTF-8 character');
});

for (const source of sources) {
  test(`real code: ${source.name} (${source.why})`, { skip: skipReason }, async () => {
    const sourceName = path.basename(source.name);
    const pageName = `${path.parse(sourceName).name}.html`;
    const bytes = convert(program, { sourceName, sourceBytes: source.bytes, keywordFile, pageName });
    const pagePath = path.join(pagesDir, source.name.replaceAll('/', '_').replace(/\.java$/, '.html'));
    fs.writeFileSync(pagePath, bytes);

    const page = await browser.context.newPage();
    let seen;
    try {
      await page.goto(pathToFileURL(pagePath).href);
      seen = await page.evaluate(readPage);
    } finally {
      await page.close();
    }
    assert.equal(seen.blocks, 1, `${source.name}: one <pre> block`);

    const utf8 = isValidUtf8(source.bytes);
    const nonAscii = bytes.some((byte) => byte >= 0x80);
    // Without a charset declaration the browser guesses; for a UTF-8 source it must guess UTF-8.
    if (utf8 && nonAscii) assert.equal(seen.characterSet, 'UTF-8', `${source.name}: the encoding guessed`);
    const expected = pageText(bytes, utf8 ? 'utf-8' : seen.characterSet);
    const result = compareLines(expected, seen.text);
    // U+FFFD that a line shows beyond those its source line holds (page line n is source line
    // n, or n + 1 when the parser dropped the line feed of an empty first line).
    const seenLines = seen.text.split('\n');
    const sourceLines = new TextDecoder().decode(source.bytes).split('\n').slice(bytes.includes('<pre>\n') ? 1 : 0);
    const extra = seenLines.map((line, n) => Math.max(0, count(line, '\ufffd') - count(sourceLines[n] ?? '', '\ufffd')));
    const replacements = utf8 ? extra.reduce((sum, k) => sum + k, 0) : 0;
    figures.push({ name: source.name, ...result, replacements });
    fs.writeFileSync(path.join(pagesDir, 'figures.json'), JSON.stringify(figures, null, 1));

    if (result.differing > 0) {
      assert.fail(`${source.name}: ${result.differing} of ${result.lines} page lines differ; the first is ` +
                  `page line ${result.first + 1}:\n  page text: ${quoted(result.want)}\n  browser:   ${quoted(result.got)}`);
    }
    if (replacements > 0) {
      const line = extra.findIndex((k) => k > 0);
      assert.fail(`${source.name}: the browser shows ${replacements} U+FFFD that the source does not hold; ` +
                  `the first on page line ${line + 1}: ${quoted(seenLines[line])}`);
    }
  });
}
