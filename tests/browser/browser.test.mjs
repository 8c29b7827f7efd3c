// Converts Java sources with the real program, opens each page in headless Chromium and
// checks what a reader sees: the text of the <pre> block line by line, the colour of every
// character in it, the page's own colours and its title.
//
// Environment: JAVAPAGE_PROGRAM (the javapage executable, required), JAVAPAGE_BROWSER_OUT
// (where the pages and screenshots are kept; build/browser-out when unset),
// JAVAPAGE_BREAK_PAGE (a regular expression whose first match is cut out of every page
// before it is opened, to see the checks fail on a damaged page) and JAVAPAGE_SCREENSHOT
// (where to save the picture of the bundled example for the README; scripts/screenshot.sh
// sets it, and without it nothing outside the output directory is written).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { convert, launchChromium, outDir, repo } from './chromium.mjs';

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

// keyWords.txt as its users write it: "!" lines dropped, then a group count, the groups
// (a colour, words, END) and six label/value pairs. Only well-formed files are read here.
function readKeywordFile(text) {
  const tokens = text.split(/\r?\n/).filter((line) => !line.startsWith('!'))
    .join(' ').split(/\s+/).filter(Boolean);
  let at = 0;
  const keywords = new Map();
  for (let groups = Number(tokens[at++]); groups > 0; groups--) {
    const colour = tokens[at++];
    for (let word = tokens[at++]; word !== undefined && word !== 'END'; word = tokens[at++]) {
      if (!keywords.has(word)) keywords.set(word, colour);
    }
  }
  const values = [];
  for (let pair = 0; pair < 6; pair++, at += 2) values.push(tokens[at + 1]);
  const [comment, textColour, background, string, className, numbers] = values;
  return { keywords, comment, text: textColour, background, string, className,
           lineNumbers: numbers === 'yes' };
}

// Appends text in one colour to a line's runs, joining it to the last run of that colour.
function append(runs, text, colour) {
  const last = runs.at(-1);
  if (last && last[1] === colour) last[0] += text;
  else runs.push([text, colour]);
}

// What a reader should see: for each source line, its text as shown (tabs to stops of 4,
// the optional "   n: " prefix, one blank more after every "*/" that ends a block comment)
// cut into runs of one colour. Comments, strings and words are found by reading the source
// the way the page colours it: a string or line comment ends with its line, a block comment
// runs on, a backslash escapes a following quote or backslash, and "//", "/*" and "*/" are
// read as pairs wherever they stand.
function expectedLines(source, config, className) {
  const words = new Map(config.keywords).set(className, config.className);
  const colourOf = { code: config.text, string: config.string, line: config.comment, block: config.comment };
  const lines = source.split('\n').map((line) => line.replace(/\r$/, ''));
  if (lines.at(-1) === '') lines.pop();
  let state = 'code';
  return lines.map((line, index) => {
    const runs = [];
    let column = 0;
    const show = (text, colourName) => {
      for (const ch of text) {
        const shown = ch === '\t' ? ' '.repeat(4 - (column % 4)) : ch;
        column += shown.length;
        append(runs, shown, rgbOf(colourName));
      }
    };
    if (config.lineNumbers && line.length > 0) {
      append(runs, `${String(index + 1).padStart(4)}: `, rgbOf(config.text));
    }
    if (state !== 'block') state = 'code';
    for (let i = 0; i < line.length;) {
      const pair = line.slice(i, i + 2);
      const word = /^[A-Za-z_][A-Za-z0-9_]*/.exec(line.slice(i))?.[0];
      if (pair === '\\"' || pair === '\\\\') {
        show(pair, colourOf[state]);
        i += 2;
      } else if (line[i] === '"') {
        show('"', state === 'code' ? config.string : colourOf[state]);
        if (state === 'code') state = 'string';
        else if (state === 'string') state = 'code';
        i += 1;
      } else if ((pair === '//' || pair === '/*') && state === 'code') {
        state = pair === '//' ? 'line' : 'block';
        show(pair, config.comment);
        i += 2;
      } else if (pair === '*/' && state === 'block') {
        show(pair, config.comment);
        append(runs, ' ', rgbOf(config.text));
        state = 'code';
        i += 2;
      } else if (pair === '//' || pair === '/*' || pair === '*/') {
        show(pair, colourOf[state]);
        i += 2;
      } else if (word) {
        show(word, state === 'code' && words.has(word) ? words.get(word) : colourOf[state]);
        i += word.length;
      } else {
        show(line[i], colourOf[state]);
        i += 1;
      }
    }
    return runs;
  });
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
  return {
    blocks: blocks.length, text: blocks[0].innerText, pieces, title: document.title,
    colour: body.color, background: body.backgroundColor,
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

let browser;
let context;
before(async () => {
  assert.ok(program, 'JAVAPAGE_PROGRAM must name the javapage executable');
  browser = await launchChromium();
  context = browser.context;
});
after(async () => {
  await browser?.close();
});

// Converts the source in a fresh directory holding only it and keyWords.txt, opens the
// page, saves its screenshot and checks it; returns each page line's colour runs.
async function convertAndCheck({ source, keywordFile, pageName, shot }) {
  const sourceName = path.basename(source);
  const pagePath = path.join(outDir, pageName);
  let html = convert(program, { sourceName, sourceBytes: fs.readFileSync(source), keywordFile, pageName })
    .toString('latin1');
  if (process.env.JAVAPAGE_BREAK_PAGE) html = html.replace(new RegExp(process.env.JAVAPAGE_BREAK_PAGE), '');
  fs.writeFileSync(pagePath, html, 'latin1');

  const config = readKeywordFile(fs.readFileSync(keywordFile, 'latin1'));
  const className = sourceName.slice(0, sourceName.lastIndexOf('.'));
  const expected = expectedLines(fs.readFileSync(source, 'latin1'), config, className);

  const page = await context.newPage();
  try {
    await page.goto(pathToFileURL(pagePath).href);
    const seen = await page.evaluate(readPage);
    await page.screenshot({ path: path.join(outDir, `${path.parse(pageName).name}.png`), fullPage: true });
    const lines = checkPage(seen, expected, config, pageName);
    // Only a page that passed, and was not tampered with, becomes the README's picture.
    if (shot && !process.env.JAVAPAGE_BREAK_PAGE) {
      const box = await page.locator('pre').boundingBox();
      await page.screenshot({
        path: shot,
        clip: { x: 0, y: 0, width: 800, height: Math.min(600, Math.ceil(box.y + box.height + 8)) },
      });
    }
    return lines;
  } finally {
    await page.close();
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

test('every highlighter state, and a hand-read table of its trickiest spots', async () => {
  const lines = await convertAndCheck({
    source: path.join(fixtures, 'Highlights.java'),
    keywordFile: path.join(fixtures, 'keyWords.txt'),
    pageName: 'Highlights.html',
  });
  // [line, fragment as the page shows it, the colours along it in order]
  const spots = [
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
  for (const [line, fragment, colours] of spots) {
    assert.deepEqual(coloursOf(lines[line - 1], fragment), [colours].flat().map(rgbOf),
                     `line ${line}: ${fragment}`);
  }
});

test('line numbers: a prefix on every line but the empty ones, inside block comments too', async () => {
  await convertAndCheck({
    source: path.join(fixtures, 'Highlights.java'),
    keywordFile: path.join(fixtures, 'keyWords-numbered.txt'),
    pageName: 'Highlights-numbered.html',
  });
});

const shapes = path.join(examples, 'Shapes.java');
test('the bundled example', { skip: !fs.existsSync(shapes) && 'examples/Shapes.java is missing' }, async () => {
  if (readmeScreenshot) fs.mkdirSync(path.dirname(readmeScreenshot), { recursive: true });
  await convertAndCheck({
    source: shapes,
    keywordFile: path.join(examples, 'keyWords.txt'),
    pageName: 'Shapes.html',
    shot: readmeScreenshot,
  });
});
