// Builds a site with the real javapage-site from a small tree (two folders, one of them and a
// source named in other scripts than Latin, line numbers on), and opens it in every browser
// engine, from a file and from a web server, as a reader goes through it: the index lists
// every page with its lines, and its filter box hides the rows that do not match what is
// typed; a click on a row's link opens that page, a click on a line's number and an address
// with #L40 each land on that very line at the top of the window, and the page's <nav> leads
// back to the index.
//
// Environment: JAVAPAGE_PROGRAM (the javapage-site executable, required; run.sh sets it, from
// JAVAPAGE_SITE_PROGRAM when that is set), JAVAPAGE_ENGINES (see locate.mjs),
// JAVAPAGE_BROWSER_OUT (see browsers.mjs; the tree and its site are written in its site/).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchEngine, outDir, pageUrl, startPageServer, ways } from './browsers.mjs';
import { askedEngines } from './locate.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const program = process.env.JAVAPAGE_PROGRAM;
const keywordFile = path.join(here, 'fixtures', 'keyWords-numbered.txt');

// A source of that many lines, each but the first and the last saying its own number, so that
// the line that a link lands on is known by its text as well as by its anchor.
function numberedSource(className, lines) {
  const body = Array.from({ length: lines - 2 }, (_, n) => `  int line${n + 2} = ${n + 2};`);
  return [`public class ${className} {`, ...body, '}', ''].join('\n');
}

// [path beneath the tree, its bytes]; the long page is the one whose anchors are followed.
const longPage = { source: 'Σχήμα/Résumé.java', page: 'Σχήμα/Résumé.html', lines: 120 };
const tree = [
  ['geometry/Shape.java', 'public class Shape {\n  int sides;\n}\n'],
  ['geometry/Circle.java', 'public class Circle {\n  Shape outline;\n  int radius = 2;\n}\n'],
  [longPage.source, numberedSource('Résumé', longPage.lines)],
];
const lineCount = (bytes) => bytes.split('\n').length - (bytes.endsWith('\n') ? 1 : 0);

const siteDir = path.join(outDir, 'site');
const site = path.join(siteDir, 'out');
const index = path.join(site, 'index.html');

// Writes the tree afresh and runs javapage-site in its folder on it, as its users run it.
function buildSite() {
  const version = spawnSync(program, ['--version'], { encoding: 'utf8' });
  assert.match(version.stdout ?? '', /^javapage-site /, `JAVAPAGE_PROGRAM=${program} is not javapage-site`);
  fs.rmSync(siteDir, { recursive: true, force: true });
  for (const [name, bytes] of tree) {
    fs.mkdirSync(path.join(siteDir, 'tree', path.dirname(name)), { recursive: true });
    fs.writeFileSync(path.join(siteDir, 'tree', name), bytes);
  }
  const run = spawnSync(program, ['-q', '-k', keywordFile, '-o', 'out', 'tree'],
                        { cwd: siteDir, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8' });
  assert.equal(run.status, 0, `javapage-site failed (${run.status ?? run.signal}): ${run.stderr}`);
  for (const [name] of tree) assert.ok(fs.existsSync(path.join(site, name.replace(/\.java$/, '.html'))), name);
}

// Asks the page fn(arg) until done(what it gives) holds, and gives that: a click's page load or
// scroll may take a moment, and a page that is being replaced cannot be asked. Fails after a
// while, with what the page gave last. fn runs in the page, so it must stand alone.
async function waitFor(view, fn, arg, done, what) {
  const until = Date.now() + 15_000;
  let last;
  for (;;) {
    try {
      last = await view.evaluate(fn, arg);
      if (done(last)) return last;
    } catch (error) {
      last = error.message;
    }
    if (Date.now() > until) assert.fail(`${what}: not within 15 s (last seen: ${JSON.stringify(last)})`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The address of the document, once it has loaded, and nothing while it loads.
function loadedAddress() {
  return document.readyState === 'complete' ? decodeURIComponent(location.href) : '';
}

// Waits until the document at the address (decoded) has loaded.
async function waitForPage(view, want, what) {
  return waitFor(view, loadedAddress, null, (seen) => seen === want, `${what} at ${want}`);
}

// The index's rows: the source's name, where its link leads (decoded), its lines, and whether
// the row is shown; the folders' headings; whether the filter box is shown.
function readIndex() {
  return {
    title: document.title,
    headings: [...document.querySelectorAll('h2')].map((h) => h.textContent),
    rows: [...document.querySelectorAll('tbody tr')].map((row) => ({
      name: row.cells[0].textContent,
      href: decodeURIComponent(row.querySelector('a').href),
      lines: Number(row.cells[1].textContent),
      shown: row.getClientRects().length > 0,
    })),
    filterShown: (document.querySelector('input[type="search"]')?.getClientRects().length ?? 0) > 0,
  };
}

// The names of the index's rows that are shown.
function shownRows() {
  return [...document.querySelectorAll('tbody tr')].filter((row) => row.getClientRects().length > 0)
    .map((row) => row.cells[0].textContent);
}

// Where the line's anchor and the one before it are in the window, the document's :target,
// and the line's text as the <pre> block shows it.
function lineInView(line) {
  const anchor = document.getElementById(`L${line}`);
  const pre = document.querySelector('pre');
  return {
    hash: location.hash,
    target: document.querySelector(':target')?.id ?? null,
    top: anchor?.getBoundingClientRect().top ?? null,
    bottom: anchor?.getBoundingClientRect().bottom ?? null,
    previousTop: document.getElementById(`L${line - 1}`)?.getBoundingClientRect().top ?? null,
    height: innerHeight,
    lineHeight: pre ? parseFloat(getComputedStyle(pre).lineHeight) || 20 : 20,
    text: pre?.innerText.split('\n')[line - 1] ?? null,
  };
}

// Waits until the line is the window's first: its anchor the :target, at the top of the
// window, and the line before it above; checks that, and the line's text.
async function expectLineAtTop(view, line, what) {
  const seen = await waitFor(view, lineInView, line,
                             (s) => s?.target === `L${line}` && s.previousTop < 0 && s.top >= -1,
                             `${what}: line ${line} as the :target at the top of the window`);
  assert.equal(seen.hash, `#L${line}`, `${what}: location.hash`);
  assert.ok(seen.top < seen.lineHeight, `${what}: line ${line} at the top (${JSON.stringify(seen)})`);
  assert.ok(seen.bottom <= seen.height, `${what}: line ${line} inside the window (${JSON.stringify(seen)})`);
  assert.match(seen.text, new RegExp(`^ *${line}: {3}int line${line} = ${line};$`), `${what}: the line's text`);
}

let server;
before(async () => {
  assert.ok(program, 'JAVAPAGE_PROGRAM must name the javapage-site executable');
  buildSite();
  server = await startPageServer(site);
});
after(async () => {
  await server?.close();
});

const expectedRows = tree.map(([name, bytes]) => ({
  name: path.basename(name), page: path.join(site, name.replace(/\.java$/, '.html')), lines: lineCount(bytes),
}));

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
      for (const way of ways) {
        const address = (file) => decodeURIComponent(pageUrl(way, file, server));

        test(`${engineName}, ${way}: the index lists every page, and its filter hides the rows that do not match`,
             { timeout: 120_000 }, async () => {
          const view = await engine.open(pageUrl(way, index, server));
          try {
            const seen = await view.evaluate(readIndex);
            assert.equal(seen.title, 'Index of the sources');
            assert.deepEqual(seen.headings, ['geometry/', 'Σχήμα/']);
            const byName = (a, b) => (a.name < b.name ? -1 : 1);
            assert.deepEqual(seen.rows.map(({ name, href, lines }) => ({ name, href, lines })).sort(byName),
                             expectedRows.map(({ name, page, lines }) => ({ name, href: address(page), lines }))
                               .sort(byName));
            assert.ok(seen.rows.every((row) => row.shown), 'every row shown before a filter');
            assert.ok(seen.filterShown, 'the filter box is shown where script runs');
            await view.type('input[type="search"]', 'circ');
            const filtered = await waitFor(view, shownRows, null, (names) => names?.length === 1,
                                           'one row shown after typing "circ"');
            assert.deepEqual(filtered, ['Circle.java']);
          } finally {
            await view.close();
          }
        });

        test(`${engineName}, ${way}: a page's link, a line number and an #L40 address land on their line`,
             { timeout: 120_000 }, async () => {
          const page = path.join(site, longPage.page);
          let view = await engine.open(pageUrl(way, index, server));
          try {
            // The index's link to the page.
            await view.click(`a[href$="/${encodeURIComponent('Résumé')}.html"]`);
            await waitForPage(view, address(page), 'the page the index links to');
            const shown = await view.evaluate(() => ({
              nav: document.querySelector('nav')?.textContent,
              anchors: document.querySelectorAll('pre a[id^="L"]').length,
              numberLinks: document.querySelectorAll('pre a[href^="#L"]').length,
            }));
            assert.deepEqual(shown, { nav: `Index \u203A ${longPage.source}`, anchors: longPage.lines,
                                      numberLinks: longPage.lines });

            // A click on line 5's number.
            await view.click('a[href="#L5"]');
            await expectLineAtTop(view, 5, 'a click on the number of line 5');

            // The page opened afresh at #L40.
            await view.close();
            view = await engine.open(`${pageUrl(way, page, server)}#L40`);
            await expectLineAtTop(view, 40, 'the address #L40');

            // The <nav>'s link back to the index.
            await view.click('nav a');
            await waitForPage(view, address(index), "the index, from the page's <nav>");
            assert.equal((await view.evaluate(readIndex)).rows.length, tree.length);
          } finally {
            await view.close();
          }
        });
      }
    });
  }
});
