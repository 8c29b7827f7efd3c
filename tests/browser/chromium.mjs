// What both browser test files share: where they write, and a headless Chromium to open
// pages in. Everything they write goes under the build tree.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');

// JAVAPAGE_BROWSER_OUT, as CTest sets it, or build/browser-out when the tests run by hand.
export const outDir = process.env.JAVAPAGE_BROWSER_OUT || path.join(repo, 'build', 'browser-out');

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  return undefined;
}

// Debian's chromium with a fresh profile in the output directory; close() removes the profile.
export async function launchChromium() {
  const executablePath = onPath('chromium');
  if (!executablePath) throw new Error('chromium is not on PATH');
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(outDir, 'chromium-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 600 },
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs the javapage executable in a fresh directory under the output directory that holds
// only the source and keyWords.txt, as its users run it, with Enter ready for the closing
// pause. Returns the bytes of the page; throws with the program's error output if it fails.
export function convert(program, { sourceName, sourceBytes, keywordFile, pageName }) {
  fs.mkdirSync(outDir, { recursive: true });
  const dir = fs.mkdtempSync(path.join(outDir, 'run-'));
  try {
    fs.writeFileSync(path.join(dir, sourceName), sourceBytes);
    fs.copyFileSync(keywordFile, path.join(dir, 'keyWords.txt'));
    const run = spawnSync(program, [sourceName, pageName],
                          { cwd: dir, input: '\n', stdio: ['pipe', 'pipe', 'pipe'], encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`javapage ${sourceName} failed (${run.status ?? run.signal}): ${run.stderr}`);
    return fs.readFileSync(path.join(dir, pageName));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
