// The native javapage-site's run that the page's site must equal: the sources written into a
// fresh folder, as a folder (javapage-site -o FOLDER .../FOLDER) or as loose files
// (javapage-site -o site .../A.java .../B.java), with the keyword file given as keyWords.txt
// or none given (the one built in).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Every file beneath dir, as a Map of its path ('/' between folders) to its bytes.
export function readTree(dir) {
  const files = new Map();
  const walk = (at, prefix) => {
    for (const entry of fs.readdirSync(at, { withFileTypes: true })) {
      if (entry.isDirectory()) walk(path.join(at, entry.name), `${prefix}${entry.name}/`);
      else files.set(`${prefix}${entry.name}`, fs.readFileSync(path.join(at, entry.name)));
    }
  };
  walk(dir, '');
  return files;
}

// sources: [[path, bytes]], paths beneath the folder (folder given) or bare names (null).
// Gives { files: Map of the output's paths to their bytes, console (standard output and
// standard error as one console shows them), exitCode, sourcesAt (the folder, relative to the
// run's, that the given paths begin with: the folder's own name, or the file's, comes next) }.
export function runNativeSite(program, { folder, sources, keywordBytes }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'javapage-web-site-'));
  try {
    const top = path.join(dir, 'sources', folder ?? '');
    for (const [name, bytes] of sources) {
      fs.mkdirSync(path.dirname(path.join(top, name)), { recursive: true });
      fs.writeFileSync(path.join(top, name), bytes);
    }
    const run = path.join(dir, 'run');
    fs.mkdirSync(run);
    const argv = [];
    if (keywordBytes) {
      fs.writeFileSync(path.join(run, 'keyWords.txt'), keywordBytes);
      argv.push('-k', 'keyWords.txt');
    }
    const output = folder ?? 'site';
    argv.push('-j', '1', '-o', output);
    const given = path.relative(run, top);
    if (folder) argv.push(given);
    else argv.push(...sources.map(([name]) => path.join(given, name)));
    const done = spawnSync('/bin/sh', ['-c', '"$0" "$@" 2>&1', program, ...argv],
                           { cwd: run, encoding: 'utf8', maxBuffer: 1 << 26 });
    if (done.error) throw done.error;
    return { files: readTree(path.join(run, output)), console: done.stdout, exitCode: done.status,
             sourcesAt: path.relative(run, path.join(dir, 'sources')) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
