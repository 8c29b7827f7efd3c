// The web page against the native program, side by side in one run, on the 8 MB corpus of
// bench/compare (the JDK's java.base/java sources in name order, from the src.zip that
// scripts/jdk-sources.sh finds):
// - the conversion in the module (convertInMemory, the call the page makes) against the same
//   function natively (bench/in_memory_bench) and the native writePage into memory
//   (convert_bench's WritePage/memory), under node and in Chromium, Firefox and WebKit;
// - highlight.js (hljs.highlight(text, { language: 'java' })) in the same engines;
// - the time from navigation to the page being ready to convert, from a file and from a web
//   server on the loopback;
// - the size of javapage.html, gzip'd.
// In each round the native conversions run right before the engine's, and every ratio is
// taken within its round; the medians and spreads (lowest to highest) of the rounds are printed.
//
//   node bench/web/bench.mjs [--rounds N] [--engines chromium,firefox,webkit] [--no-build]
//
// Builds the web page (scripts/web.sh) and the bench preset's in_memory_bench and
// convert_bench first, unless --no-build. Needs tests/browser's npm packages for the engines
// (bash tests/browser/setup.sh) and this folder's highlight.js, which it installs (npm ci here).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import { javaFilesOf, sourceZip, sourceZipMissing } from '../../tests/browser/jdk-sources.mjs';
import { loadModule, moduleScript } from '../../tests/web/module.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const rounds = Number(option('--rounds', 5));
const engines = option('--engines', 'chromium,firefox,webkit').split(',').filter(Boolean);
const pageFile = path.join(repo, 'build', 'web', 'javapage.html');
const inMemoryBench = path.join(repo, 'build', 'bench', 'bench', 'in_memory_bench');
const convertBench = path.join(repo, 'build', 'bench', 'bench', 'convert_bench');
const keywordFile = path.join(repo, 'bench', 'keyWords.txt');
const corpusBytes = 8 * 1024 * 1024;

function run(command, argv, options = {}) {
  const result = spawnSync(command, argv, { cwd: repo, encoding: 'utf8', maxBuffer: 1 << 26, ...options });
  if (result.status !== 0) throw new Error(`${command} ${argv.join(' ')}: ${result.stderr || result.error}`);
  return result.stdout;
}

if (!fs.existsSync(path.join(here, 'node_modules', 'highlight.js', 'package.json'))) {
  run('npm', ['ci', '--no-audit', '--no-fund'], { cwd: here, stdio: 'inherit' });
}
if (!args.includes('--no-build')) {
  run('bash', ['scripts/web.sh'], { stdio: 'inherit' });
  run('cmake', ['--preset', 'bench'], { stdio: 'ignore' });
  run('cmake', ['--build', '--preset', 'bench', '-j8', '--target', 'in_memory_bench', 'convert_bench'],
      { stdio: 'ignore' });
}

// The corpus as bench/compare makes it.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'javapage-web-bench-'));
const corpusFile = path.join(work, 'Corpus.java');
{
  if (!sourceZip) throw new Error(sourceZipMissing);
  const zip = sourceZip;
  const files = [...javaFilesOf(zip)].filter(({ name }) => name.startsWith('java.base/java/'))
    .sort((a, b) => (a.name < b.name ? -1 : 1));
  const parts = [];
  let size = 0;
  for (const { bytes } of files) {
    if (size >= corpusBytes) break;
    parts.push(bytes);
    size += bytes.length;
    if (bytes.at(-1) !== 0x0a) {
      parts.push(Buffer.from('\n'));
      size += 1;
    }
  }
  fs.writeFileSync(corpusFile, Buffer.concat(parts));
}
const corpus = fs.readFileSync(corpusFile);
const keywords = fs.readFileSync(keywordFile);
const corpusText = corpus.toString('latin1');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const spread = (values, digits = 1) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;

// MB/s of the native convertInMemory, the median of three conversions.
function nativeInMemory() {
  return median(run(inMemoryBench, [corpusFile, keywordFile, '3']).trim().split(/\s+/).map(Number));
}
// MB/s of convert_bench's writePage into memory.
function nativeWritePage() {
  const json = JSON.parse(run(convertBench, [corpusFile, `--keywords=${keywordFile}`,
                                             '--benchmark_filter=^WritePage/memory/',
                                             '--benchmark_min_time=0.5', '--benchmark_format=json']));
  return json.benchmarks[0].bytes_per_second / 1e6;
}

// The page's calls, timed: the corpus copied in once, then three conversions; MB/s of the
// median. Runs under node and, as its text, in the bench page.
function timeModule(instance, bytes, keywordBytes, now) {
  const copy = (data) => {
    const at = instance._javapage_allocate(data.length);
    instance.HEAPU8.set(data, at);
    return at;
  };
  const source = copy(bytes);
  const name = copy(new TextEncoder().encode('Corpus.java\0'));
  const keys = copy(keywordBytes);
  const figures = [];
  for (let n = 0; n < 3; n++) {
    const start = now();
    const result = instance._javapage_convert(source, bytes.length, name, keys, keywordBytes.length);
    const took = now() - start;
    if (instance.readResult(result).exitCode !== 0) throw new Error('the module failed');
    instance._javapage_release();
    figures.push(bytes.length / 1e6 / (took / 1000));
  }
  for (const at of [source, name, keys]) instance._javapage_free(at);
  return figures.sort((a, b) => a - b)[1];
}

function timeHljs(hljs, text, now) {
  const start = now();
  const html = hljs.highlight(text, { language: 'java' }).value;
  const took = now() - start;
  if (html.length < text.length) throw new Error('highlight.js gave less than the text');
  return text.length / 1e6 / (took / 1000);
}

const require = createRequire(import.meta.url);
const hljsCore = path.join(here, 'node_modules', 'highlight.js', 'lib', 'core.js');
const hljsJava = path.join(here, 'node_modules', 'highlight.js', 'lib', 'languages', 'java.js');
const hljs = require(hljsCore);
hljs.registerLanguage('java', require(hljsJava));

const rows = {};
const row = (name) => (rows[name] ??= { speed: [], ratio: [], writePageRatio: [], hljs: [], hljsRatio: [], ready: [] });
const natives = { inMemory: [], writePage: [] };
function record(r, speed, highlight) {
  const native = nativeInMemory();
  const writePage = nativeWritePage();
  natives.inMemory.push(native);
  natives.writePage.push(writePage);
  r.speed.push(speed);
  r.ratio.push(speed / native);
  r.writePageRatio.push(speed / writePage);
  r.hljs.push(highlight);
  r.hljsRatio.push(speed / highlight);
}

// Under node: the module as the page holds it.
const nodeModule = await loadModule(pageFile);
timeModule(nodeModule.instance, corpus, keywords, () => performance.now());  // warm-up
for (let round = 0; round < rounds; round++) {
  const speed = timeModule(nodeModule.instance, corpus, keywords, () => performance.now());
  const highlight = timeHljs(hljs, corpusText, () => performance.now());
  record(row(`node ${process.version}`), speed, highlight);
}

// In the browsers: a bench page of its own, served with the module taken out of javapage.html,
// highlight.js, the corpus and the keyword file; and javapage.html itself for the time to ready.
const wrapCommonJs = (file, global) =>
  `(() => { const module = { exports: {} };\n${fs.readFileSync(file, 'utf8')}\nwindow.${global} = module.exports; })();`;
const benchPage = `<!DOCTYPE html><meta charset="utf-8"><title>bench</title>
<script src="/module.js"></script><script src="/hljs.js"></script><script src="/hljs-java.js"></script>
<script>
hljs.registerLanguage('java', hljsJava);
${timeModule.toString()}
${timeHljs.toString()}
const loaded = Promise.all(['/corpus', '/keywords'].map((url) => fetch(url).then((r) => r.arrayBuffer())))
  .then(async ([corpus, keywords]) => ({ instance: await createJavapage(), corpus: new Uint8Array(corpus),
    keywords: new Uint8Array(keywords), text: new TextDecoder('latin1').decode(corpus) }));
window.benchModule = async () => { const l = await loaded; return timeModule(l.instance, l.corpus, l.keywords, () => performance.now()); };
window.benchHljs = async () => { const l = await loaded; return timeHljs(hljs, l.text, () => performance.now()); };
</script>`;
const served = {
  '/javapage.html': ['text/html', fs.readFileSync(pageFile)],
  '/module.js': ['text/javascript', Buffer.from(moduleScript(pageFile))],
  '/hljs.js': ['text/javascript', Buffer.from(wrapCommonJs(hljsCore, 'hljs'))],
  '/hljs-java.js': ['text/javascript', Buffer.from(wrapCommonJs(hljsJava, 'hljsJava'))],
  '/corpus': ['application/octet-stream', corpus],
  '/keywords': ['application/octet-stream', keywords],
  '/bench.html': ['text/html', Buffer.from(benchPage)],
};
const server = http.createServer((request, response) => {
  const entry = served[request.url];
  if (!entry) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': entry[0], 'Content-Length': entry[1].length, 'Cache-Control': 'no-store' });
  response.end(entry[1]);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

// In javapage.html: when its script marked it ready, in ms after navigation began.
const readyAfter = async () => {
  const until = Date.now() + 20_000;
  while (Date.now() < until) {
    const mark = performance.getEntriesByName('javapage-ready')[0];
    if (mark) return mark.startTime;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  return -1;
};

if (engines.length > 0) {
  const { launchEngine } = await import('../../tests/browser/browsers.mjs');
  for (const name of engines) {
    const engine = await launchEngine(name);
    try {
      const r = row(`${name} ${engine.version}`);
      // The navigations first, so that none follows the bench page's large conversions.
      for (let round = 0; round < rounds; round++) {
        for (const url of [pathToFileURL(pageFile).href, `${base}/javapage.html`]) {
          const view = await engine.open(url);
          r.ready.push(await view.evaluate(readyAfter));
          await view.close();
        }
      }
      for (let round = 0; round < rounds; round++) {
        const view = await engine.open(`${base}/bench.html`);
        await view.evaluate(() => window.benchModule());  // warm-up: the corpus fetched, the module compiled
        const speed = await view.evaluate(() => window.benchModule());
        const highlight = await view.evaluate(() => window.benchHljs());
        await view.close();
        record(r, speed, highlight);
      }
    } finally {
      await engine.close();
    }
  }
}
server.close();

const page = fs.readFileSync(pageFile);
console.log(`8 MB corpus: ${corpus.length} bytes, ${corpusText.split('\n').length - 1} lines; ${rounds} rounds; ` +
            `${os.cpus()[0].model}`);
console.log(`native convertInMemory: ${spread(natives.inMemory)} MB/s; ` +
            `native writePage into memory (convert_bench): ${spread(natives.writePage)} MB/s`);
console.log('');
console.log('| engine | module, MB/s | × native convertInMemory | × native writePage | highlight.js, MB/s | ' +
            'module × highlight.js | ready after navigation, ms |');
console.log('|---|---|---|---|---|---|---|');
for (const [name, r] of Object.entries(rows)) {
  console.log(`| ${name} | ${spread(r.speed)} | ${spread(r.ratio, 2)} | ${spread(r.writePageRatio, 2)} | ` +
              `${spread(r.hljs, 2)} | ${spread(r.hljsRatio)} | ${r.ready.length ? spread(r.ready, 0) : '—'} |`);
}
console.log('');
for (const [name, r] of Object.entries(rows)) {
  if (r.ready.length) console.log(`${name}: ready after ${r.ready.map((ms) => ms.toFixed(0)).join(', ')} ms, in order (file, server, ...)`);
}
console.log('');
console.log(`javapage.html: ${page.length} bytes, ${zlib.gzipSync(page, { level: 9 }).length} gzip'd (level 9)`);
fs.rmSync(work, { recursive: true, force: true });
