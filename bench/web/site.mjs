// The web page's site against the native javapage-site, side by side in one run: the JDK's
// java/util (java.base/java/util and the folders beneath it, from the src.zip that
// scripts/jdk-sources.sh finds) picked as a folder in javapage.html, in Chromium, from a file,
// against `javapage-site -q -j 1 -o util util` on the same tree; and the zip's own share, the
// time fflate (the library the page bundles) takes in node to zip the very pages the page zips.
// The page's time runs from the folder input's change event to the page showing the result
// (the zip offered, the index in the preview): reading the files, a fresh module, converting,
// zipping and handing the pages back. Each round times the native run right before the page's,
// and every ratio is taken within its round; the medians and spreads (lowest to highest) of the
// rounds are printed, with the target: the page within 3 times native plus the zip's share.
//
//   node bench/web/site.mjs [--rounds N] [--no-build] [--page FILE]
//
// Builds the web page (scripts/web.sh) and the bench preset's javapage-site first, unless
// --no-build; --page times another build of the page than build/web/javapage.html. Needs tests/browser's npm packages and Chromium (bash tests/browser/setup.sh).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchEngine } from '../../tests/browser/browsers.mjs';
import { javaFilesOf, sourceZip, sourceZipMissing } from '../../tests/browser/jdk-sources.mjs';
import { readTree } from '../../tests/web/native-site.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const rounds = Number(option('--rounds', 5));
const pageFile = path.resolve(option('--page', path.join(repo, 'build', 'web', 'javapage.html')));
const siteProgram = path.join(repo, 'build', 'bench', 'javapage-site');

function run(command, argv, options = {}) {
  const result = spawnSync(command, argv, { cwd: repo, encoding: 'utf8', maxBuffer: 1 << 26, ...options });
  if (result.status !== 0) throw new Error(`${command} ${argv.join(' ')}: ${result.stderr || result.error}`);
  return result.stdout;
}

if (!args.includes('--no-build')) {
  run('bash', ['scripts/web.sh'], { stdio: 'inherit' });
  run('cmake', ['--preset', 'bench'], { stdio: 'ignore' });
  run('cmake', ['--build', '--preset', 'bench', '-j8', '--target', 'javapage-site'], { stdio: 'ignore' });
}
const { zipSync, unzipSync } = await import(pathToFileURL(path.join(repo, 'web', 'node_modules', 'fflate', 'esm', 'index.mjs')).href);

// java/util as a folder named util, written out for the native run.
if (!sourceZip) throw new Error(sourceZipMissing);
const prefix = 'java.base/java/util/';
const sources = [...javaFilesOf(sourceZip)].filter(({ name }) => name.startsWith(prefix))
  .map(({ name, bytes }) => [name.slice(prefix.length), bytes]);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'javapage-web-site-bench-'));
const tree = path.join(work, 'sources', 'util');
for (const [name, bytes] of sources) {
  fs.mkdirSync(path.dirname(path.join(tree, name)), { recursive: true });
  fs.writeFileSync(path.join(tree, name), bytes);
}
const runDir = path.join(work, 'run');
fs.mkdirSync(runDir);
const sourceBytes = sources.reduce((sum, [, bytes]) => sum + bytes.length, 0);
console.log(`java/util: ${sources.length} files, ${(sourceBytes / 1e6).toFixed(1)} MB (${sourceZip})`);

// Milliseconds of one native run into a fresh folder, and what it wrote.
function native() {
  const out = path.join(runDir, 'util');
  fs.rmSync(out, { recursive: true, force: true });
  const start = process.hrtime.bigint();
  const done = spawnSync(siteProgram, ['-q', '-j', '1', '-o', 'util', tree], { cwd: runDir, stdio: 'ignore' });
  const took = Number(process.hrtime.bigint() - start) / 1e6;
  if (done.status !== 0) throw new Error(`javapage-site exited with ${done.status ?? done.signal}`);
  return took;
}

// Milliseconds fflate takes to zip the pages and index the native run wrote, as the page
// names them, the median of three.
function zipShare(files) {
  const named = {};
  for (const [name, bytes] of files) named[`util/${name}`] = new Uint8Array(bytes);
  const times = [];
  for (let n = 0; n < 3; n++) {
    const start = process.hrtime.bigint();
    zipSync(named, { level: 1 });  // as web/page.js zips
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return times.sort((a, b) => a - b)[1];
}

// In the page: the files made once, with their paths beneath the folder.
function makeFiles(files) {
  window.benchFiles = files.map(([name, base64]) => {
    const file = new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name.split('/').at(-1));
    Object.defineProperty(file, 'webkitRelativePath', { value: `util/${name}` });
    return file;
  });
  return window.benchFiles.length;
}

// In the page: the folder picked; the milliseconds until the result is shown, the worker's
// own figures, and the zip (base64) when asked for.
async function pickFolder(wantZip) {
  const input = document.getElementById('folder');
  const runs = Number(document.body.dataset.runs);
  Object.defineProperty(input, 'files', { configurable: true, get: () => window.benchFiles });
  const start = performance.now();
  input.dispatchEvent(new Event('change', { bubbles: true }));
  delete input.files;
  while (Number(document.body.dataset.runs) === runs) await new Promise((resolve) => setTimeout(resolve, 1));
  const took = performance.now() - start;
  let zip = null;
  if (wantZip) {
    const bytes = new Uint8Array(await (await fetch(document.getElementById('download').href)).arrayBuffer());
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    zip = btoa(text);
  }
  return { took, state: document.body.dataset.state, worker: Number(document.body.dataset.took),
           zip, zipInWorker: Number(document.body.dataset.zipTook) };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const spread = (values, digits = 2) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;

const engine = await launchEngine('chromium');
try {
  const view = await engine.open(pathToFileURL(pageFile).href);
  while ((await view.evaluate(() => document.body.dataset.state)) !== 'ready') {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await view.evaluate(makeFiles, sources.map(([name, bytes]) => [name, bytes.toString('base64')]));
  const rows = { native: [], page: [], worker: [], zipNode: [], zipWorker: [], ratio: [], beyondZip: [], beyondOwnZip: [],
                 target: [] };
  for (let round = 0; round < rounds + 1; round++) {
    const nativeTook = native();
    const seen = await view.evaluate(pickFolder, round === 0);
    if (seen.state !== 'done') throw new Error(`the page's run ended ${seen.state}`);
    const files = readTree(path.join(runDir, 'util'));
    if (round === 0) {
      // The warm-up round checks the zip against the native site instead of counting.
      const unpacked = unzipSync(Buffer.from(seen.zip, 'base64'));
      const names = Object.keys(unpacked).filter((name) => !name.endsWith('/'));
      if (names.length !== files.size) throw new Error(`the zip holds ${names.length} files, native ${files.size}`);
      for (const [name, bytes] of files) {
        if (!Buffer.from(unpacked[`util/${name}`] ?? []).equals(bytes)) throw new Error(`util/${name} differs`);
      }
      console.log(`the zip: ${names.length} files, each equal to javapage-site's; ${(seen.zip.length * 0.75 / 1e6).toFixed(1)} MB`);
      continue;
    }
    const zipTook = zipShare(files);
    rows.native.push(nativeTook);
    rows.page.push(seen.took);
    rows.worker.push(seen.worker);
    rows.zipNode.push(zipTook);
    rows.zipWorker.push(seen.zipInWorker);
    rows.ratio.push(seen.took / nativeTook);
    rows.beyondZip.push((seen.took - zipTook) / nativeTook);
    rows.beyondOwnZip.push((seen.took - seen.zipInWorker) / nativeTook);
    rows.target.push(seen.took / (3 * nativeTook + zipTook));
  }
  console.log(`medians of ${rounds} rounds (lowest–highest):`);
  console.log(`  native javapage-site -j 1, ms                      ${spread(rows.native, 1)}`);
  console.log(`  the page in Chromium, change to result shown, ms   ${spread(rows.page, 1)}`);
  console.log(`    of which the worker's run (read, convert, zip), ms ${spread(rows.worker, 1)}`);
  console.log(`    of which zipping in the worker, ms               ${spread(rows.zipWorker, 1)}`);
  console.log(`  the zip's share: fflate in node on the same pages, ms ${spread(rows.zipNode, 1)}`);
  console.log(`  (the page − its own zipping) × native               ${spread(rows.beyondOwnZip)}`);
  console.log(`  the page × native                                   ${spread(rows.ratio)}`);
  console.log(`  (the page − the zip's share) × native               ${spread(rows.beyondZip)}`);
  console.log(`  the page × (3 × native + the zip's share)           ${spread(rows.target)}` +
              `  target at most 1: ${median(rows.target) <= 1 ? 'met' : 'NOT met'}`);
} finally {
  await engine.close();
  fs.rmSync(work, { recursive: true, force: true });
}
