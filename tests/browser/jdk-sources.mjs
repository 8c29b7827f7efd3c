// Real Java sources for the browser tests: the .java files of the JDK's src.zip (Debian's
// openjdk-17-source, or openjdk-21-source where there is no 17), read straight from the
// archive, and the measures that pick the files a page is most likely to get wrong.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { isValidUtf8 } from './expected.mjs';

// The src.zip that scripts/jdk-sources.sh finds (JAVAPAGE_SRC_ZIP when set), without
// installing anything; null when there is none, with the script's reason in sourceZipMissing.
const lookup = spawnSync('bash', [
  path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'scripts', 'jdk-sources.sh'),
  '--installed',
], { encoding: 'utf8' });
export const sourceZip = lookup.status === 0 ? lookup.stdout.trim() : null;
export const sourceZipMissing = sourceZip ? '' :
  (lookup.stderr || lookup.error?.message || 'scripts/jdk-sources.sh failed').trim();

// Every .java file of a zip archive, as { name, bytes }, in the order of its central
// directory. Only what src.zip uses is read: stored or deflated entries, no zip64.
export function* javaFilesOf(zipPath) {
  const zip = fs.readFileSync(zipPath);
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error(`${zipPath}: not a zip archive`);
  const entries = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  for (let n = 0; n < entries; n++) {
    if (zip.readUInt32LE(at) !== 0x02014b50) throw new Error(`${zipPath}: damaged central directory`);
    const method = zip.readUInt16LE(at + 10);
    const packedSize = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const entryEnd = at + 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    at = entryEnd;
    if (!name.endsWith('.java')) continue;
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const packed = zip.subarray(data, data + packedSize);
    if (method === 0) yield { name, bytes: packed };
    else if (method === 8) yield { name, bytes: zlib.inflateRawSync(packed) };
    else throw new Error(`${zipPath}: ${name} uses compression method ${method}`);
  }
}

// How many "*/" end a block comment, read the way the page colours the source: a string
// ends with its line or at an unescaped quote, a line comment with its line, a backslash
// escapes a following quote or backslash anywhere, and a block comment runs across lines.
export function endedBlockComments(bytes) {
  const [newline, quote, backslash, slash, star] = [0x0a, 0x22, 0x5c, 0x2f, 0x2a];
  let state = 'code';
  let ended = 0;
  for (let i = 0; i < bytes.length; i++) {
    const c = bytes[i];
    const next = bytes[i + 1];
    if (c === newline) {
      if (state !== 'block') state = 'code';
    } else if (c === backslash && (next === quote || next === backslash)) {
      i++;
    } else if (c === quote && (state === 'code' || state === 'string')) {
      state = state === 'code' ? 'string' : 'code';
    } else if (state === 'code' && c === slash && (next === slash || next === star)) {
      state = next === slash ? 'line' : 'block';
      i++;
    } else if (state === 'block' && c === star && next === slash) {
      state = 'code';
      ended++;
      i++;
    }
  }
  return ended;
}

// Whether a UTF-8 text holds a character of two to four bytes with 0xB4 among them
// (ô is C3 B4, д D0 B4, 年 E5 B9 B4): the byte that the page writes as "&acute;" elsewhere.
export function holdsAcuteInCharacter(bytes) {
  if (!bytes.includes(0xb4)) return false;
  for (let i = 0; i < bytes.length; i++) {
    const lead = bytes[i];
    const length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (length > 1 && bytes.subarray(i + 1, i + length).includes(0xb4)) return true;
    i += length - 1;
  }
  return false;
}

// The same Java source with the \\u escapes of non-ASCII characters (other than surrogates)
// written as the characters' UTF-8 bytes. Java reads such an escape as the character itself
// before it reads anything else, so this is the same program, as an editor that saves UTF-8
// would show it. Only for ASCII sources, as the JDK's are.
export function withCharactersUnescaped(bytes) {
  const text = bytes.toString('latin1').replace(/(\\+)u+([0-9a-fA-F]{4})/g, (escape, slashes, hex) => {
    const code = parseInt(hex, 16);
    // An even number of backslashes is a run of escaped backslashes, and no \\u escape.
    if (slashes.length % 2 === 0 || code < 0x80 || (code >= 0xd800 && code < 0xe000)) return escape;
    return slashes.slice(1) + String.fromCharCode(code);
  });
  return Buffer.from(text, 'utf8');
}

const isAscii = (bytes) => !/[\x80-\xff]/.test(bytes.toString('latin1'));

// The files the real-code checks open: the `mostComments` files with the most ended block
// comments (ties by name), then the valid UTF-8 files that hold 0xB4 inside a character, at
// most `acuteFiles` of them, spread evenly over their names. An ASCII file whose escapes,
// written as characters, hold such a 0xB4 counts too, in that form (`unescaped`). Sorted by
// name, so the same archive always gives the same choice.
export function pickRealSources(zipPath, { mostComments = 12, acuteFiles = 12 } = {}) {
  const counted = [];
  const acute = [];
  for (const { name, bytes } of javaFilesOf(zipPath)) {
    counted.push({ name, bytes, comments: endedBlockComments(bytes) });
    if (isValidUtf8(bytes) && holdsAcuteInCharacter(bytes)) {
      acute.push({ name, bytes, unescaped: false });
    } else if (bytes.includes('\\u') && isAscii(bytes)) {
      const unescaped = withCharactersUnescaped(bytes);
      if (holdsAcuteInCharacter(unescaped)) acute.push({ name, bytes: unescaped, unescaped: true });
    }
  }
  const byName = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);
  counted.sort((a, b) => b.comments - a.comments || byName(a, b));
  acute.sort(byName);
  const spread = acute.length <= acuteFiles ? acute
    : Array.from({ length: acuteFiles }, (_, n) => acute[Math.floor((n * acute.length) / acuteFiles)]);
  return { mostComments: counted.slice(0, mostComments), acute: spread, acuteTotal: acute.length };
}
