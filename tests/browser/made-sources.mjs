// Small Java sources made for the character encodings a page must carry to its readers: UTF-8
// text, a UTF-8 character after more than 256 KiB of page (where Chromium stops looking when
// it guesses a file's encoding), a source an old Windows editor saved in windows-1252, and a
// UTF-8 source with bytes that form no character. Each is { name, bytes, why }.
import { windows1252 } from './expected.mjs';

const utf8 = (text) => Buffer.from(text, 'utf8');

// Text of characters that windows-1252 has, as its bytes.
function inWindows1252(text) {
  const byteOf = new Map(Array.from({ length: 256 }, (_, byte) => [windows1252(byte), byte]));
  return Buffer.from(Array.from(text, (ch) => {
    const byte = byteOf.get(ch.codePointAt(0));
    if (byte === undefined) throw new Error(`windows-1252 has no ${ch}`);
    return byte;
  }));
}

// Text in which «XX YY» stands for the bytes of those hexadecimal numbers, the rest UTF-8.
function withBytes(text) {
  return Buffer.concat(text.split(/«([0-9A-F ]+)»/).map((piece, n) =>
    (n % 2 === 1 ? Buffer.from(piece.split(' ').map((hex) => parseInt(hex, 16))) : utf8(piece))));
}

const greetings = [
  '\ufeff/* Greetings as an editor that saves UTF-8 writes them: é ô д 年 😀 (and a byte-order mark) */',
  'public class Greetings {',
  '\tstatic final String ASCII = "plain";\t// a line of ASCII among them',
  '\t// Latin-1\'s upper half: « » ½ ± × ÷ ° µ ¥1,000, and the acute accent ´ on its own',
  '\tstatic final String FRENCH = "Café, hôtel, déjà vu, naïve, l´été";',
  '\tstatic final String RUSSIAN = "Привет, мир: где дом?";\t// a tab after UTF-8',
  '\tstatic final String CHINESE = "年月日，你好，世界";',
  '\tstatic final String EMOJI = "😀 👍🏽 🇫🇷";',
  '\tstatic final char NBSP = \'\u00a0\';\t/* U+00A0, the first character past the controls */',
  '\tstatic final String REPLACEMENT = "\ufffd";\t// the source holds U+FFFD itself',
  '\tint café = 1;\tString ß = "ẞ";\t\t// identifiers with letters beyond ASCII',
  '\t/* a character before a tab:é\tand after the comment */ int x;',
  '}',
  '',
].join('\n');

// Fields enough for the page to pass 256 KiB, then the characters.
function lateCharacters(fields) {
  const lines = ['/* ASCII for more than 256 KiB of page, then characters in UTF-8. */',
                 'public class LateCharacters {'];
  for (let n = 1; n <= fields; n++) {
    lines.push(`\tstatic final String FIELD_${String(n).padStart(4, '0')} = "${n}"; // field ${n} of ${fields}`);
  }
  lines.push('\tstatic final String LATE = "Café, hôtel, д, 年, 😀";', '\t// é ô д 年 😀 at the end', '}', '');
  return utf8(lines.join('\n'));
}

const windows1252Source = [
  '/* Saved by an old Windows editor in windows-1252: café, naïve, l´été, “quoted”, ‘single’ – 10 € … */',
  'public class Windows1252 {',
  '\tstatic final String NAME = "Windows1252";\t// a line of ASCII among them',
  '\tstatic final String PRICE = "Preis: 10 € – “günstig” … ‰ • ™";',
  '\tstatic final String FRENCH = "Ça coûte cher, n´est-ce pas? « Très » — oui";',
  '\t// Œuvre, œuf, Šárka, Žižka, Ÿ, ƒ, ˆ, ˜, †, ‡, ‹ ›, and é´ ô´: the accent right after a letter',
  '\tchar e = \'é\';\tchar acute = \'´\';\t// a tab after a Latin-1 byte',
  '}',
  '',
].join('\n');

const illFormed = [
  '/* UTF-8 with bytes that form no character, as a file gets them when text from a windows-1252',
  '   file is pasted in, and characters cut short or wrongly encoded. */',
  'public class IllFormed {',
  '\tstatic final String NAME = "IllFormed";\t// a line of ASCII among them',
  '\tstatic final String GOOD = "café 年 😀";\t// well-formed characters',
  '\tstatic final String PASTED = "caf«E9», na«EF»ve, «93»quoted«94» «96» 10 «80»";\t// windows-1252 bytes',
  '\tstatic final String LONE_LEAD = "caf«C3»";\t// a lead byte right before the quote',
  '\tstatic final String ACUTE_AFTER_LEAD = "«E5 B4»A";\t// E5 B4 41',
  '\tstatic final String CUT = "«E5 B9»";\t// a character cut short',
  '\tstatic final String OVERLONG = "«C0 AF» «E0 80 AF»";\t// overlong forms of "/"',
  '\tstatic final String SURROGATE = "«ED A0 80»";\t// a UTF-16 surrogate',
  '\tstatic final String TOO_HIGH = "«F4 90 80 80» «F5 80»";\t// beyond U+10FFFF',
  '\tstatic final String CONTINUATIONS = "«80» «BF» «B4»";\t// no lead byte',
  '\tstatic final String UNDEFINED = "«81» «9D»";\t// bytes windows-1252 leaves undefined',
  '\t// a lead at the end of a line:«E5»',
  '\t// a lead before a tab:«C3»\tint afterTab;',
  '}',
  '',
].join('\n');

export function madeSources() {
  return [
    { name: 'made/Greetings.java', bytes: utf8(greetings), why: 'UTF-8 text' },
    { name: 'made/LateCharacters.java', bytes: lateCharacters(2000),
      why: 'UTF-8 after more than 256 KiB of page', lateAfter: 256 * 1024 },
    { name: 'made/Windows1252.java', bytes: inWindows1252(windows1252Source), why: 'windows-1252' },
    { name: 'made/IllFormed.java', bytes: withBytes(illFormed), why: 'ill-formed UTF-8' },
  ];
}
