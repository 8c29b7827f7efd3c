// Converts real Java code, the JDK's own sources, and sources made for the character encodings
// a page must carry, with the complete Java keyWords.txt (line numbers on), opens each page
// in every browser engine, from a file and from a web server, and checks that the reader
// sees the source's text: the <pre> block's innerText, line by line, against the text worked
// out from the source (tabs expanded, the line numbers and the blank after each ended block
// comment added, the bytes decoded: a valid UTF-8 source as UTF-8, any other by taking each
// well-formed UTF-8 character as itself and every other byte as windows-1252), leaving out
// U+0080 to U+009F; that the page shows no U+FFFD its source does not hold; that the page's
// own text, read in the character set the browser took, is what the browser shows; and that
// a keyword, a comment, a string and the class name have the colours keyWords.txt gives them.
//
// The sources: the dozen files of src.zip with the most ended block comments (each used to
// leave an element open), files whose text holds a UTF-8 character with the byte 0xB4 (the
// JDK writes its characters as \u escapes, which are written out as UTF-8 here), chosen
// afresh from the archive on every run, and those of made-sources.mjs.
//
// Environment: JAVAPAGE_PROGRAM (the javapage executable, required), JAVAPAGE_SRC_ZIP (the
// archive; scripts/jdk-sources.sh finds it when unset), JAVAPAGE_ENGINES (see locate.mjs),
// JAVAPAGE_BROWSER_OUT (see browsers.mjs). The table of what each engine showed is printed
// at the end and kept as real-code-table.md and .json in the output directory.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { convert, launchEngine, outDir, pageUrl, repo, startPageServer, ways, writeTable } from './browsers.mjs';
import { expectedLines, isValidUtf8, pageText, readKeywordFile, withoutC1 } from './expected.mjs';
import { pickRealSources, sourceZip, sourceZipMissing } from './jdk-sources.mjs';
import { askedEngines } from './locate.mjs';
import { madeSources } from './made-sources.mjs';

const program = process.env.JAVAPAGE_PROGRAM;
const keywordFile = path.join(repo, 'examples', 'complete', 'keyWords.txt');
const pagesDir = path.join(outDir, 'real-code');

const skipReason = !sourceZip && `${sourceZipMissing} (tests/browser/setup.sh installs it, as root)`;
const picked = skipReason ? { mostComments: [], acute: [], acuteTotal: 0 } : pickRealSources(sourceZip);
const sources = [
  ...picked.mostComments.map((file) => ({ ...file, why: `${file.comments} ended block comments` })),
  ...picked.acute.map((file) => ({
    ...file, why: `0xB4 inside a UTF-8 character${file.unescaped ? ', its \\u escapes written as UTF-8' : ''}`,
  })),
  ...madeSources(),
];

// Each source converted once, when an engine first needs it; every engine opens the same page.
const config = readKeywordFile(fs.readFileSync(keywordFile, 'latin1'));
const pages = new Map();
function pageOf(source) {
  if (pages.has(source.name)) return pages.get(source.name);
  const sourceName = path.basename(source.name);
  const className = sourceName.slice(0, sourceName.lastIndexOf('.'));
  const bytes = convert(program, { sourceName, sourceBytes: source.bytes, keywordFile, pageName: `${className}.html` });
  const file = path.join(pagesDir, source.name.replaceAll('/', '_').replace(/\.java$/, '.html'));
  fs.writeFileSync(file, bytes);
  const { lines, spots } = expectedLines(source.bytes, config, className);
  // The HTML parser drops a line feed right after <pre>: an empty first line is not shown.
  const dropped = lines[0]?.text === '' ? 1 : 0;
  // The parser turns CR LF and CR into LF, and ignores NUL.
  const text = lines.slice(dropped).map((line) => line.text).join('\n').replace(/\r\n?/g, '\n').replaceAll('\0', '');
  const probes = Object.values(spots).map((spot) => ({ ...spot, line: spot.line - dropped }));
  const page = { file, bytes, expected: [...text.split('\n'), '', ''], probes };
  pages.set(source.name, page);
  return page;
}

// Read in the browser: the <pre> block's text, the character set the browser took, the text
// and computed colours along each probe (a line and a span of characters in it), and the
// colour that each colour name of keyWords.txt means in this engine.
function readPage({ probes, colourNames }) {
  const blocks = document.querySelectorAll('pre');
  const found = probes.map(() => ({ text: '', colours: [] }));
  if (blocks[0]) {
    const walker = document.createTreeWalker(blocks[0], NodeFilter.SHOW_TEXT);
    let line = 0;
    let column = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const colour = getComputedStyle(node.parentElement).color;
      node.data.split('\n').forEach((piece, n) => {
        if (n > 0) {
          line++;
          column = 0;
        }
        probes.forEach((probe, p) => {
          if (probe.line !== line || probe.end <= column || probe.start >= column + piece.length) return;
          found[p].text += piece.slice(Math.max(probe.start - column, 0), probe.end - column);
          if (!found[p].colours.includes(colour)) found[p].colours.push(colour);
        });
        column += piece.length;
      });
    }
  }
  const named = {};
  for (const name of colourNames) {
    const probe = document.createElement('span');
    probe.style.color = name;
    document.body.append(probe);
    named[name] = probe.style.color ? getComputedStyle(probe).color : null;
    probe.remove();
  }
  return { blocks: blocks.length, text: blocks[0]?.innerText ?? '', characterSet: document.characterSet, found, named };
}

const count = (text, character) => text.split(character).length - 1;
const quoted = (line) => JSON.stringify(line === undefined ? '(no line)' : line.length > 160 ? `${line.slice(0, 160)}...` : line);

// Lines that differ at the same place in two lists of lines: how many, and the first of them.
function compareLines(want, got) {
  let differing = 0;
  let first;
  for (let n = 0; n < Math.max(want.length, got.length); n++) {
    if (want[n] === got[n]) continue;
    differing++;
    first ??= n;
  }
  return { lines: want.length, differing, first, want: want[first], got: got[first] };
}

let server;
const rows = [];
before(async () => {
  if (skipReason) return;
  assert.ok(program, 'JAVAPAGE_PROGRAM must name the javapage executable');
  fs.mkdirSync(pagesDir, { recursive: true });
  server = await startPageServer(pagesDir);
});
after(async () => {
  await server?.close();
  writeTable('real-code-table', `real code and made sources, ${rows.length} page views`, rows);
  const failed = rows.filter((row) => !row.equal || row.replacements > 0);
  console.log(`real code: ${rows.length} page views, ${failed.length} fail; ` +
              `${picked.acuteTotal} files of the archive hold 0xB4 inside a UTF-8 character`);
});

test('real code: the picked sources', { skip: skipReason }, () => {
  assert.equal(picked.mostComments.length, 12, 'a dozen files with the most block comments');
  assert.ok(picked.acute.length > 0, 'files with 0xB4 inside a UTF-8 character');
});

test('made sources: what each one is made to hold', { skip: skipReason }, () => {
  for (const source of madeSources()) {
    const page = pageOf(source);
    assert.deepEqual(page.probes.map((probe) => probe.kind).sort(), ['className', 'comment', 'keyword', 'string'],
                     `${source.name}: a keyword, a comment, a string and the class name on lines of ASCII`);
    if (source.lateAfter) {
      // The first byte beyond ASCII, or the first character reference, lies past the mark.
      const html = page.bytes.toString('latin1');
      const first = Math.min(...[html.search(/[\x80-\xff]/), html.indexOf('&#')].filter((at) => at >= 0));
      assert.ok(first > source.lateAfter, `${source.name}: its first character is at byte ${first} of the page`);
    }
  }
  assert.ok(!isValidUtf8(madeSources().find((source) => source.why === 'windows-1252').bytes));
});

describe('every engine', { concurrency: true }, () => {
  for (const engineName of askedEngines()) {
    describe(engineName, { concurrency: 1, skip: skipReason }, () => {
      let engine;
      before(async () => {
        engine = await launchEngine(engineName);
        console.log(`${engineName}: ${engine.version}`);
      });
      after(async () => {
        await engine?.close();
      });

      for (const source of sources) {
        for (const way of ways) {
          test(`${engineName}, ${way}: ${source.name} (${source.why})`, { timeout: 180_000 }, async () => {
            const page = pageOf(source);
            const colourNames = [...new Set(page.probes.map((probe) => probe.colour))];
            const view = await engine.open(pageUrl(way, page.file, server));
            let seen;
            try {
              seen = await view.evaluate(readPage, { probes: page.probes, colourNames });
            } finally {
              await view.close();
            }
            assert.equal(seen.blocks, 1, `${source.name}: one <pre> block`);

            const seenLines = seen.text.split('\n');
            const result = compareLines(page.expected.map(withoutC1), seenLines.map(withoutC1));
            // U+FFFD that a line shows beyond those its source line holds.
            const extra = seenLines.map((line, n) => Math.max(0, count(line, '\ufffd') - count(page.expected[n] ?? '', '\ufffd')));
            const replacements = extra.reduce((sum, k) => sum + k, 0);
            rows.push({ page: source.name, engine: engineName, way, characterSet: seen.characterSet,
                        equal: result.differing === 0, differing: result.differing, lines: result.lines, replacements });

            const where = `${source.name} in ${engineName} from a ${way === 'file' ? 'file' : 'web server'}` +
                          ` (read as ${seen.characterSet})`;
            const problems = [];
            if (result.differing > 0) {
              problems.push(`${result.differing} of ${result.lines} lines differ from the source's text; the first ` +
                            `is page line ${result.first + 1}:\n  source:  ${quoted(result.want)}\n` +
                            `  browser: ${quoted(result.got)}`);
            }
            if (replacements > 0) {
              const line = extra.findIndex((k) => k > 0);
              problems.push(`${replacements} U+FFFD that the source does not hold; the first on page line ` +
                            `${line + 1}: ${quoted(seenLines[line])}`);
            }
            // The markup: the page's own text, in the character set the browser took.
            const own = compareLines(pageText(page.bytes, seen.characterSet).split('\n'), seenLines);
            if (own.differing > 0) {
              problems.push(`${own.differing} lines differ from the page's own text; the first is page line ` +
                            `${own.first + 1}:\n  page:    ${quoted(own.want)}\n  browser: ${quoted(own.got)}`);
            }
            page.probes.forEach((probe, n) => {
              const colour = seen.named[probe.colour];
              const got = seen.found[n];
              if (!colour) {
                problems.push(`the colour "${probe.colour}" of keyWords.txt means nothing here`);
              } else if (got.text !== probe.text || got.colours.length !== 1 || got.colours[0] !== colour) {
                problems.push(`the ${probe.kind} ${quoted(probe.text)} on page line ${probe.line + 1} should be ` +
                              `${probe.colour} (${colour}); the page shows ${quoted(got.text)} in ${got.colours.join(', ')}`);
              }
            });
            assert.deepEqual(problems, [], `${where}:\n${problems.join('\n')}`);
          });
        }
      }
    });
  }
});
