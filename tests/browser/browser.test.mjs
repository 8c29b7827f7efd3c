// Converts Java sources with the real program, opens each page in every browser engine, from a
// file and from a web server, and checks what a reader sees: the text of the <pre> block line
// by line, the colour of every character in it, the page's own colours and its title.
//
// Environment: JAVAPAGE_PROGRAM (the javapage executable, required), JAVAPAGE_ENGINES (see
// locate.mjs), JAVAPAGE_BROWSER_OUT (where the pages and screenshots are kept; build/browser-out
// when unset),
// JAVAPAGE_BREAK_PAGE (a regular expression whose first match is cut out of every page
// before it is opened, to see the checks fail on a damaged page) and JAVAPAGE_SCREENSHOT
// (where to save the picture of the bundled example for the README; scripts/screenshot.sh
// sets it, and without it nothing outside the output directory is written; the picture is
// Chromium's, from the file).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { convert, launchEngine, outDir, pageUrl, repo, startPageServer, ways, writeTable } from './browsers.mjs';
import { append, expectedLines, readKeywordFile } from './expected.mjs';
import { askedEngines } from './locate.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, 'fixtures');
const examples = path.join(repo, 'examples');
const program = process.env.JAVAPAGE_PROGRAM;
const readmeScreenshot = process.env.JAVAPAGE_SCREENSHOT;

// The colour names used by the keyword files here, as the browser reports them.
const rgb = {
  black: 'rgb(0, 0, 0)', white: 'rgb(255, 255, 255)', ivory: 'rgb(255, 255, 240)',
  blue: 'rgb(0, 0, 255)', navy: 'rgb(0, 0, 128)', teal: 'rgb(0, 128, 128)',
  green: 'rgb(0, 128, 0)', gray: 'rgb(128, 128, 128)', olive: 'rgb(128, 128, 0)',
  red: 'rgb(255, 0, 0)', maroon: 'rgb(128, 0, 0)', fuchsia: 'rgb(255, 0, 255)',
  purple: 'rgb(128, 0, 128)',
};
function rgbOf(name) {
  assert.ok(Object.hasOwn(rgb, name), `no rgb value known for the colour "${name}"`);
  return rgb[name];
}

// Everything the checks need from an open page, read in the browser.
function readPage() {
  const blocks = document.querySelectorAll('pre');
  const pieces = [];
  const walker = document.createTreeWalker(blocks[0], NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    pieces.push([node.data, getComputedStyle(node.parentElement).color]);
  }
  const body = getComputedStyle(document.body);
  const box = blocks[0].getBoundingClientRect();
  return {
    blocks: blocks.length, text: blocks[0].innerText, pieces, title: document.title,
    colour: body.color, background: body.backgroundColor, characterSet: document.characterSet,
    preBottom: box.y + box.height,
  };
}

// The text nodes of the <pre> block, cut at line ends into each line's colour runs.
function seenLines(pieces) {
  const lines = [[]];
  for (const [data, colour] of pieces) {
    data.split('\n').forEach((part, n) => {
      if (n > 0) lines.push([]);
      if (part) append(lines.at(-1), part, colour);
    });
  }
  return lines;
}

// The pages: each converted once, in a fresh directory holding only its source and
// keyWords.txt, when an engine first opens it; every engine opens the same page.
const pagesDir = path.join(outDir, 'pages');
const pages = new Map();
function pageOf({ source, keywordFile, pageName }) {
  if (pages.has(pageName)) return pages.get(pageName);
  const sourceName = path.basename(source);
  const file = path.join(pagesDir, pageName);
  let html = convert(program, { sourceName, sourceBytes: fs.readFileSync(source), keywordFile, pageName })
    .toString('latin1');
  if (process.env.JAVAPAGE_BREAK_PAGE) html = html.replace(new RegExp(process.env.JAVAPAGE_BREAK_PAGE), '');
  fs.writeFileSync(file, html, 'latin1');
  const config = readKeywordFile(fs.readFileSync(keywordFile, 'latin1'));
  const className = sourceName.slice(0, sourceName.lastIndexOf('.'));
  const expected = expectedLines(fs.readFileSync(source), config, className).lines
    .map(({ runs }) => runs.map(([text, colour]) => [text, rgbOf(colour)]));
  const page = { file, config, expected };
  pages.set(pageName, page);
  return page;
}

let server;
const rows = [];
before(async () => {
  assert.ok(program, 'JAVAPAGE_PROGRAM must name the javapage executable');
  fs.mkdirSync(pagesDir, { recursive: true });
  server = await startPageServer(pagesDir);
});
after(async () => {
  await server?.close();
  writeTable('fixtures-table', 'the fixtures and the bundled example', rows);
});

// Opens the page in the engine, one of the ways, saves its screenshot (from the file) and
// checks it; returns each page line's colour runs.
async function openAndCheck(engine, way, { source, keywordFile, pageName, shot }) {
  const page = pageOf({ source, keywordFile, pageName });
  const view = await engine.open(pageUrl(way, page.file, server));
  try {
    const seen = await view.evaluate(readPage);
    const expectedText = page.expected.map((runs) => runs.map(([text]) => text).join(''));
    const shownText = seen.text.split('\n');
    const differing = [...expectedText, '', ''].filter((line, n) => line !== shownText[n]).length +
                      Math.max(0, shownText.length - expectedText.length - 2);
    rows.push({ page: pageName, engine: engine.name, way, characterSet: seen.characterSet,
                equal: differing === 0, differing, lines: expectedText.length + 2 });
    if (way === 'file') await view.screenshot(path.join(outDir, `${path.parse(pageName).name}-${engine.name}.png`));
    const lines = checkPage(seen, page.expected, page.config, pageName);
    // Only a page that passed, and was not tampered with, becomes the README's picture.
    if (shot && engine.name === 'chromium' && way === 'file' && !process.env.JAVAPAGE_BREAK_PAGE) {
      fs.mkdirSync(path.dirname(shot), { recursive: true });
      await view.screenshot(shot, { x: 0, y: 0, width: 800, height: Math.min(600, Math.ceil(seen.preBottom + 8)) });
    }
    return lines;
  } finally {
    await view.close();
  }
}

// What was read from the page against what the source and keyWords.txt call for.
function checkPage(seen, expected, config, pageName) {
  assert.equal(seen.title, pageName);
  assert.equal(seen.background, rgbOf(config.background), 'page background');
  assert.equal(seen.colour, rgbOf(config.text), 'page text colour');
  assert.equal(seen.blocks, 1, 'one <pre> block');

  // The block shows each source line, then the one empty line before its end. (A source
  // whose first line is empty cannot pass: the HTML parser drops a line feed right after <pre>.)
  const expectedText = expected.map((runs) => runs.map(([text]) => text).join(''));
  assert.deepEqual(seen.text.split('\n'), [...expectedText, '', '']);

  const lines = seenLines(seen.pieces);
  assert.equal(lines.length, expected.length + 2, 'page lines');
  expected.forEach((runs, n) => {
    assert.deepEqual(lines[n], runs, `colours on line ${n + 1}: ${expectedText[n]}`);
  });
  return lines;
}

// The colours a reader sees along the first occurrence of a fragment of a line, in order.
function coloursOf(runs, fragment) {
  const text = runs.map(([t]) => t).join('');
  const at = text.indexOf(fragment);
  assert.ok(at >= 0, `"${fragment}" not found in: ${text}`);
  const perChar = runs.flatMap(([t, colour]) => Array.from(t, () => colour));
  return perChar.slice(at, at + fragment.length).filter((colour, n, all) => colour !== all[n - 1]);
}

// [line, fragment as the page shows it, the colours along it in order]
const trickiestSpots = [
  [1, '/* Highlights walks', 'green'],
  [2, 'holds the keywords class and', 'green'],
  [3, 'public, "a quoted phrase" and a // that starts no line comment. */', 'green'],
  [4, 'public class Highlights {', ['blue', 'navy', 'blue', 'navy', 'purple', 'navy']],
  [5, '"class, // and /* stay inside the string"', 'maroon'],
  [6, '"quote \\" backslash \\\\" + "tail"', ['maroon', 'navy', 'maroon']],
  [7, '"ends in \\\\\\\\"; int', ['maroon', 'navy', 'blue']],
  [8, '"<b>&amp;</b>"', 'maroon'],
  [10, '= 6 */ 3 *// 2;', 'navy'],
  [11, '// a line comment holding public, "a string" and /* no block comment', 'green'],
  [12, '    int a = 1;  int b = 2;      // tabs', ['navy', 'blue', 'navy', 'blue', 'navy', 'green']],
  [13, 'x   yz  abc d', 'navy'],
  [14, ' < hi && hi > 0 & true; }', ['navy', 'red', 'navy']],
  [15, '/* ends on its own line */  int code = 0; /* and this one',
   ['green', 'navy', 'blue', 'navy', 'green']],
  [16, '       runs on to the next */  void make() { new Highlights(); }',
   ['green', 'navy', 'blue', 'navy', 'blue', 'navy', 'purple', 'navy']],
  [17, '/* a slash, a star and a slash: /*/ still open', 'green'],
  [18, '*/  String unclosed = "runs to the end of the line', ['green', 'navy', 'maroon']],
  [19, 'int back = 1; // the string above ended with its line', ['blue', 'navy', 'green']],
];

const shapes = path.join(examples, 'Shapes.java');
const cases = [
  {
    title: 'every highlighter state, and a hand-read table of its trickiest spots',
    source: path.join(fixtures, 'Highlights.java'),
    keywordFile: path.join(fixtures, 'keyWords.txt'),
    pageName: 'Highlights.html',
    spots: trickiestSpots,
  },
  {
    title: 'line numbers: a prefix on every line but the empty ones, inside block comments too',
    source: path.join(fixtures, 'Highlights.java'),
    keywordFile: path.join(fixtures, 'keyWords-numbered.txt'),
    pageName: 'Highlights-numbered.html',
  },
  {
    title: 'the bundled example',
    source: shapes,
    keywordFile: path.join(examples, 'keyWords.txt'),
    pageName: 'Shapes.html',
    shot: readmeScreenshot,
    skip: !fs.existsSync(shapes) && 'examples/Shapes.java is missing',
  },
];

describe('every engine', { concurrency: true }, () => {
  for (const engineName of askedEngines()) {
    describe(engineName, { concurrency: 1 }, () => {
      let engine;
      before(async () => {
        engine = await launchEngine(engineName);
        console.log(`${engineName}: ${engine.version}`);
      });
      after(async () => {
        await engine?.close();
      });
      for (const { title, skip, spots = [], ...pageCase } of cases) {
        for (const way of ways) {
          test(`${engineName}, ${way}: ${title}`, { skip, timeout: 120_000 }, async () => {
            const lines = await openAndCheck(engine, way, pageCase);
            for (const [line, fragment, colours] of spots) {
              assert.deepEqual(coloursOf(lines[line - 1], fragment), [colours].flat().map(rgbOf),
                               `line ${line}: ${fragment}`);
            }
          });
        }
      }
    });
  }
});
