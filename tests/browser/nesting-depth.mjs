// Converts every Java file of the JDK's sources (src.zip) with the complete Java keyWords.txt
// and prints how deep the <font> elements of the pages nest: the deepest page, and how many
// pages reach each depth. Browsers cap the depth of a document (Chromium at about 512
// elements), so a page must stay shallow however long its source is. Not a test; a measure.
//   usage: node tests/browser/nesting-depth.mjs JAVAPAGE [SRC_ZIP]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { outDir, repo } from './browsers.mjs';
import { javaFilesOf, sourceZip as foundZip, sourceZipMissing } from './jdk-sources.mjs';

const program = path.resolve(process.argv[2] ?? path.join(repo, 'build', 'ci', 'javapage'));
const sourceZip = process.argv[3] ?? foundZip;
if (!sourceZip) {
  console.error(sourceZipMissing);
  process.exit(1);
}
const keywordFile = path.join(repo, 'examples', 'complete', 'keyWords.txt');
const workers = Math.min(6, os.availableParallelism());

// The deepest <font> nesting of a page, and how many elements are still open at its end.
export function fontDepth(page) {
  let depth = 0;
  let deepest = 0;
  for (const [, closing] of page.toString('latin1').matchAll(/<(\/?)font[\s>]/g)) {
    depth += closing ? -1 : 1;
    deepest = Math.max(deepest, depth);
  }
  return { deepest, open: depth };
}

function run(dir, sourceName) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, [sourceName, 'page.html'], { cwd: dir, stdio: ['pipe', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', reject);
    child.on('close', (code) => (code === 0 ? resolve() : reject(new Error(`${sourceName}: exit ${code}: ${stderr}`))));
    child.stdin.end('\n');
  });
}

const files = [...javaFilesOf(sourceZip)];
fs.mkdirSync(outDir, { recursive: true });
const base = fs.mkdtempSync(path.join(outDir, 'nesting-'));
const byDepth = new Map();
let deepest = { deepest: -1 };
let next = 0;
await Promise.all(Array.from({ length: workers }, async (_, worker) => {
  const dir = path.join(base, String(worker));
  fs.mkdirSync(dir);
  fs.copyFileSync(keywordFile, path.join(dir, 'keyWords.txt'));
  while (next < files.length) {
    const { name, bytes } = files[next++];
    const sourceName = path.basename(name);
    fs.writeFileSync(path.join(dir, sourceName), bytes);
    await run(dir, sourceName);
    fs.rmSync(path.join(dir, sourceName));
    const depth = fontDepth(fs.readFileSync(path.join(dir, 'page.html')));
    byDepth.set(depth.deepest, (byDepth.get(depth.deepest) ?? 0) + 1);
    if (depth.deepest > deepest.deepest || (depth.deepest === deepest.deepest && name < deepest.name)) {
      deepest = { name, ...depth };
    }
  }
}));
fs.rmSync(base, { recursive: true, force: true });

console.log(`${files.length} pages of ${sourceZip}, converted by ${program}`);
console.log(`deepest <font> nesting: ${deepest.deepest}, first (by name) in ${deepest.name}` +
            ` (inside <html>, <body> and <pre>: ${deepest.deepest + 3} elements deep)`);
for (const [depth, pages] of [...byDepth].sort((a, b) => a[0] - b[0])) {
  console.log(`  depth ${depth}: ${pages} pages`);
}
