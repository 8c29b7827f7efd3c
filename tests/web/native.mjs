// The native program's run that the module must equal: javapage started with the source's
// name alone, in a fresh folder that holds only the source (under its completed name) and
// keyWords.txt, with Enter ready for the pause.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const bundledKeywordFile = path.join(repo, 'examples', 'complete', 'keyWords.txt');
export const pause = 'Press Enter to exit program...';

// The name the program opens for a source named so: ".java" added to a name without a dot.
const completed = (name) => (name.includes('.') ? name : `${name}.java`);

// { page (Buffer, empty when none was written), pageName, console (Buffer: standard output
// and standard error as one console shows them, without the pause), exitCode }.
export function runNative(program, { sourceName, sourceBytes, keywordBytes }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'javapage-web-'));
  try {
    fs.writeFileSync(path.join(dir, completed(sourceName)), sourceBytes);
    fs.writeFileSync(path.join(dir, 'keyWords.txt'), keywordBytes ?? fs.readFileSync(bundledKeywordFile));
    const run = spawnSync('/bin/sh', ['-c', '"$0" "$1" 2>&1', program, sourceName],
                          { cwd: dir, input: '\n', maxBuffer: 1 << 30 });
    if (run.error) throw run.error;
    let console = run.stdout;
    if (console.subarray(console.length - pause.length).toString('latin1') === pause) {
      console = console.subarray(0, console.length - pause.length);
    }
    const written = fs.readdirSync(dir).filter((name) => name !== 'keyWords.txt' && name !== completed(sourceName));
    if (written.length > 1) throw new Error(`javapage ${sourceName} wrote ${written.join(', ')}`);
    const pageName = written[0] ?? null;
    const page = pageName === null ? Buffer.alloc(0) : fs.readFileSync(path.join(dir, pageName));
    return { page, pageName, console, exitCode: run.status };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Every file beneath folder, as a Map of its path there ("/" between folders) to its bytes.
export function filesBeneath(folder, prefix = '', found = new Map()) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const at = path.join(folder, entry.name);
    if (entry.isDirectory()) filesBeneath(at, `${prefix}${entry.name}/`, found);
    else found.set(`${prefix}${entry.name}`, fs.readFileSync(at));
  }
  return found;
}

// javapage-site's run on files ([{ path, bytes }], laid out beneath a fresh folder that holds
// nothing else, no keyWords.txt among them) with args, run in that folder: { output: the Map of
// what the output folder holds, console (standard output and standard error as one console
// shows them), exitCode }. output is the output folder's name given to -o.
export function runNativeSite(program, { files, args, output = 'site' }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'javapage-web-site-'));
  try {
    for (const { path: at, bytes } of files) {
      fs.mkdirSync(path.dirname(path.join(dir, at)), { recursive: true });
      fs.writeFileSync(path.join(dir, at), bytes);
    }
    const run = spawnSync('/bin/sh', ['-c', '"$0" "$@" 2>&1', program, '-o', output, ...args],
                          { cwd: dir, maxBuffer: 1 << 30 });
    if (run.error) throw run.error;
    const written = fs.existsSync(path.join(dir, output)) ? filesBeneath(path.join(dir, output)) : new Map();
    return { output: written, console: run.stdout, exitCode: run.status };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
