// The native javapage-site's run that the page's site must equal: the sources written into a
// fresh folder, as a folder (javapage-site -o FOLDER .../FOLDER) or as loose files
// (javapage-site -o site .../A.java .../B.java), with the keyword file given as keyWords.txt
// or none given (the one built in).
import path from 'node:path';
import { filesBeneath, runNativeSite as runSite } from './native.mjs';

// Every file beneath dir, as a Map of its path ('/' between folders) to its bytes.
export const readTree = (dir) => filesBeneath(dir);

// Where the sources lie beneath the run's folder.
const sourcesAt = '.sources';

// sources: [[path, bytes]], paths beneath the folder (folder given) or bare names (null).
// Gives { files: Map of the output's paths to their bytes, console (standard output and
// standard error as one console shows them), exitCode, sourcesAt (the folder, relative to the
// run's, that the given paths begin with: the folder's own name, or the file's, comes next) }.
export function runNativeSite(program, { folder, sources, keywordBytes }) {
  const top = path.posix.join(sourcesAt, folder ?? '');
  const files = sources.map(([name, bytes]) => ({ path: path.posix.join(top, name), bytes }));
  const args = ['-j', '1'];
  if (keywordBytes) {
    files.push({ path: 'keyWords.txt', bytes: keywordBytes });
    args.push('-k', 'keyWords.txt');
  }
  if (folder) args.push(top);
  else args.push(...sources.map(([name]) => path.posix.join(top, name)));
  const run = runSite(program, { files, args, output: folder ?? 'site' });
  return { files: run.output, console: run.console.toString('utf8'), exitCode: run.exitCode,
           sourcesAt };
}
