// What a reader should see on a page, worked out from the source and keyWords.txt alone, and
// the page's own text as a browser's HTML parser reads it in a given character set.
import assert from 'node:assert/strict';

// The WHATWG Encoding Standard's windows-1252, which every browser uses for a page in
// windows-1252 or ISO-8859-1: bytes 0x80 to 0x9F are €, ‚, “, ” and the rest; the five it
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stay the C1 controls of the same number;
// 0xA0 to 0xFF are Latin-1. (Node's TextDecoder('windows-1252') gives C1 controls for all of
// 0x80 to 0x9F, which no browser shows.)
const windows1252High = [
  0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
  0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
];
export const windows1252 = (byte) => (byte >= 0x80 && byte <= 0x9f ? windows1252High[byte - 0x80] : byte);

export function decodeWindows1252(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(windows1252(byte));
  return text;
}

// The length of the well-formed UTF-8 character of two to four bytes at bytes[at] (Unicode's
// table 3-7: no overlong form, no surrogate, nothing above U+10FFFF), or 0 when none starts there.
export function utf8CharacterLength(bytes, at) {
  const lead = bytes[at];
  const inRange = (n, low, high) => bytes[at + n] >= low && bytes[at + n] <= high;
  if (lead >= 0xc2 && lead <= 0xdf) return inRange(1, 0x80, 0xbf) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const [low, high] = lead === 0xe0 ? [0xa0, 0xbf] : lead === 0xed ? [0x80, 0x9f] : [0x80, 0xbf];
    return inRange(1, low, high) && inRange(2, 0x80, 0xbf) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const [low, high] = lead === 0xf0 ? [0x90, 0xbf] : lead === 0xf4 ? [0x80, 0x8f] : [0x80, 0xbf];
    return inRange(1, low, high) && inRange(2, 0x80, 0xbf) && inRange(3, 0x80, 0xbf) ? 4 : 0;
  }
  return 0;
}

// The text a source's bytes stand for: each well-formed UTF-8 character as itself, and every
// other byte through windows-1252. For a valid UTF-8 source that is its UTF-8 reading; for a
// windows-1252 one, its windows-1252 reading but where its bytes happen to form a character.
export function decodeSource(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length;) {
    const length = bytes[at] >= 0x80 ? utf8CharacterLength(bytes, at) : 0;
    if (length > 0) {
      text += Buffer.from(bytes.subarray(at, at + length)).toString('utf8');
      at += length;
    } else {
      text += String.fromCharCode(windows1252(bytes[at]));
      at += 1;
    }
  }
  return text;
}

export function isValidUtf8(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

// U+0080 to U+009F: invisible controls, which a page keeps as raw bytes and a browser that
// reads them as windows-1252 shows as two other characters. Texts are compared without them.
export const withoutC1 = (text) => text.replace(/[\u0080-\u009f]/g, '');

// keyWords.txt as its users write it: "!" lines dropped, then a group count, the groups
// (a colour, words, END) and six label/value pairs. Only well-formed files are read here.
export function readKeywordFile(text) {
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
export function append(runs, text, colour) {
  const last = runs.at(-1);
  if (last && last[1] === colour) last[0] += text;
  else runs.push([text, colour]);
}

// What a reader should see: for each source line, its text as shown (tabs to stops of 4
// columns, counted in bytes as the page counts them, the optional "   n: " prefix, one blank
// more after every "*/" that ends a block comment) cut into runs of one colour name. Comments,
// strings and words are found by reading the source the way the page colours it: a string or
// line comment ends with its line, a block comment runs on, a backslash escapes a following
// quote or backslash, and "//", "/*" and "*/" are read as pairs wherever they stand.
//
// Returns { lines: [{ text, runs }], spots }. spots holds, for each of keyword, className,
// string and comment, its first occurrence on a line that is ASCII in the source (where no
// guess of the encoding can move it): { kind, line, start, end, text, colour }, start counted in
// the characters of the line as shown; end likewise, after it.
export function expectedLines(sourceBytes, config, className) {
  const words = new Map(config.keywords).set(className, config.className);
  const colourOf = { code: config.text, string: config.string, line: config.comment, block: config.comment };
  const lines = sourceBytes.toString('latin1').split('\n').map((line) => line.replace(/\r$/, ''));
  if (lines.at(-1) === '') lines.pop();
  const spots = {};
  let state = 'code';
  const shown = lines.map((line, index) => {
    const runs = [];
    const ascii = !/[\x80-\xff]/.test(line);
    let shownLength = 0;
    let column = 0;  // in the source's bytes, a tab counted as its blanks: the page's count
    const spotsHere = [];
    let open;  // the spot of a string or comment begun on this line, until it ends
    const spot = (kind, colour) => {
      if (!ascii || spots[kind]) return undefined;
      spots[kind] = { kind, line: index, start: shownLength, end: undefined, colour };
      spotsHere.push(spots[kind]);
      return spots[kind];
    };
    const close = () => {
      if (open) open.end = shownLength;
      open = undefined;
    };
    const show = (text, colourName) => {
      for (const ch of text) {
        const piece = ch === '\t' ? ' '.repeat(4 - (column % 4)) : ch;
        column += piece.length;
        shownLength += piece.length;
        append(runs, piece, colourName);
      }
    };
    const insert = (text, colourName) => {
      shownLength += text.length;
      append(runs, text, colourName);
    };
    if (config.lineNumbers && line.length > 0) insert(`${String(index + 1).padStart(4)}: `, config.text);
    if (state !== 'block') state = 'code';
    for (let i = 0; i < line.length;) {
      const pair = line.slice(i, i + 2);
      const word = /^[A-Za-z_][A-Za-z0-9_]*/.exec(line.slice(i))?.[0];
      if (pair === '\\"' || pair === '\\\\') {
        show(pair, colourOf[state]);
        i += 2;
      } else if (line[i] === '"') {
        if (state === 'code') open = spot('string', config.string);
        show('"', state === 'code' ? config.string : colourOf[state]);
        if (state === 'code') {
          state = 'string';
        } else if (state === 'string') {
          state = 'code';
          close();
        }
        i += 1;
      } else if ((pair === '//' || pair === '/*') && state === 'code') {
        open = spot('comment', config.comment);
        state = pair === '//' ? 'line' : 'block';
        show(pair, config.comment);
        i += 2;
      } else if (pair === '*/' && state === 'block') {
        show(pair, config.comment);
        close();
        insert(' ', config.text);
        state = 'code';
        i += 2;
      } else if (pair === '//' || pair === '/*' || pair === '*/') {
        show(pair, colourOf[state]);
        i += 2;
      } else if (word) {
        const colour = state === 'code' && words.has(word) ? words.get(word) : colourOf[state];
        const kind = state !== 'code' ? undefined : word === className ? 'className' : words.has(word) ? 'keyword' : undefined;
        const wordSpot = kind && spot(kind, colour);
        show(word, colour);
        if (wordSpot) wordSpot.end = shownLength;
        i += word.length;
      } else {
        show(line[i], colourOf[state]);
        i += 1;
      }
    }
    close();  // a string or comment still open ends with the line, here
    // The runs were cut at ASCII bytes, so no character is split between two of them.
    const decoded = runs.map(([text, colour]) => [decodeSource(Buffer.from(text, 'latin1')), colour]);
    const text = decoded.map(([piece]) => piece).join('');
    for (const found of spotsHere) found.text = text.slice(found.start, found.end);
    return { text, runs: decoded };
  });
  return { lines: shown, spots };
}

// The text that the HTML parser gives for a character reference "&#x...;" or "&#...;": the
// windows-1252 character for 0x80 to 0x9F, U+FFFD for what can be no character.
function referenced(code) {
  if (code === 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return '\ufffd';
  return String.fromCodePoint(windows1252(code));
}

const entities = { lt: '<', gt: '>', amp: '&', quot: '"', acute: '\u00b4' };

export function decode(bytes, characterSet) {
  if (characterSet.toLowerCase() === 'windows-1252') return decodeWindows1252(bytes);
  return new TextDecoder(characterSet).decode(bytes);
}

// What the <pre> block of a page says, as the HTML parser reads the bytes in the character
// set the browser took: decoded, the tags dropped, the entities and character references the
// page uses undone in one pass, and the parser's own rules applied: a line feed right after
// <pre> is dropped, CR LF and CR become LF, and a NUL character is ignored.
export function pageText(bytes, characterSet) {
  const html = decode(bytes, characterSet);
  const start = html.indexOf('<pre>');
  const end = html.lastIndexOf('</pre>');
  assert.ok(start >= 0 && end > start, 'the page has one <pre> block');
  return html.slice(start + '<pre>'.length, end)
    .replace(/<[^>]*>/g, '')
    .replace(/&(?:#[xX]([0-9A-Fa-f]+)|#([0-9]+)|(lt|gt|amp|quot|acute));/g, (reference, hex, decimal, name) =>
      (name ? entities[name] : referenced(parseInt(hex ?? decimal, hex ? 16 : 10))))
    .replace(/^\r?\n/, '')
    .replace(/\r\n?/g, '\n')
    .replaceAll('\0', '');
}
