// The web page's module builds a site as javapage-site (build/ci/javapage-site) writes it: every
// page, the index, the console text and the exit code byte for byte, on the JDK's java/util and
// on made trees (tabs, CR LF, Ctrl-Z, windows-1252 and UTF-8 bytes, an empty file, a long line,
// names beyond ASCII, files that are no source, pages of one name), with the built-in keyword
// file and with one given, all in one instance of the module.
//
// javapage-site runs in a folder that holds only the sources, so that it takes its built-in
// keyword file unless given one with -k; the module is given the same bytes and the same name.
// Environment: JAVAPAGE_WEB_PAGE (build/web/javapage.html), JAVAPAGE_SITE_PROGRAM
// (build/ci/javapage-site), JAVAPAGE_SRC_ZIP (the JDK's sources).
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { javaFilesOf, sourceZip, sourceZipMissing } from '../browser/jdk-sources.mjs';
import { loadModule } from './module.mjs';
import { repo, runNativeSite } from './native.mjs';

const pageFile = process.env.JAVAPAGE_WEB_PAGE || path.join(repo, 'build', 'web', 'javapage.html');
const program = process.env.JAVAPAGE_SITE_PROGRAM || path.join(repo, 'build', 'ci', 'javapage-site');

let module;
before(async () => {
  module = await loadModule(pageFile);
});

const latin1 = (text) => Buffer.from(text, 'latin1');
const utf8 = (text) => Buffer.from(text, 'utf8');

// The site of files beneath top, both ways; everything must be the same. keyword: null for the
// built-in file, else { bytes, name } given to -k and to the module. loose: the files are given
// one by one by their bare names, as the page gives loose files, in the order of their names.
function same(what, { top = 'tree', files, keyword = null, loose = false, output = 'site' }) {
  const keywordArgs = keyword ? ['-k', keyword.name] : [];
  const laidOut = files.map(({ path: at, bytes }) => ({ path: loose ? at : `${top}/${at}`, bytes }));
  if (keyword) laidOut.push({ path: keyword.name, bytes: keyword.bytes });
  const sources = loose ? files.map(({ path: at }) => at).filter((at) => /\.java$/i.test(at)).sort() : [top];
  const native = runNativeSite(program, { files: laidOut, args: [...keywordArgs, ...sources], output });
  const mine = module.site(files, { top: loose ? null : top, keywordBytes: keyword?.bytes ?? null, keywordName: keyword?.name ?? null,
                                    output });
  assert.ok(mine, `${what}: the module ran out of memory`);
  assert.equal(mine.console.toString('utf8'), native.console.toString('utf8'), `${what}: console text`);
  assert.equal(mine.exitCode, native.exitCode, `${what}: exit code`);
  assert.deepEqual([...mine.pages.keys()].sort(), [...native.output.keys()].sort(), `${what}: the files written`);
  for (const [name, bytes] of native.output) {
    assert.ok(mine.pages.get(name).equals(bytes), `${what}: ${name} differs`);
  }
  return { native, mine };
}

// Sources that test the text layer, as javapage-site's own tests make them, and a folder and a
// source named beyond ASCII.
const made = [
  { path: 'src/Tabs.java', bytes: latin1('class Tabs {\n\tint\tx;\n}\n') },
  { path: 'src/CrLf.java', bytes: latin1('class CrLf {\r\n  int x; // "q" <b> & c\r\n}\r\nlone\rcr\r\n') },
  { path: 'src/CtrlZ.java', bytes: latin1('class CtrlZ {}\n\x1A after the end\n') },
  { path: 'src/Bytes.java', bytes: latin1('// caf\xE9 \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\nclass Bytes {}\n') },
  { path: 'src/Empty.java', bytes: Buffer.alloc(0) },
  { path: 'src/deep/er/Wide.java', bytes: latin1(`class Wide { ${'w'.repeat(300)} }\n/* a\n b */\n`) },
  { path: 'Top.java', bytes: latin1('class Top { Tabs t; Wide w; 数据 d; }\n') },
  { path: '中文/数据.java', bytes: utf8('class 数据 {\r\n\tint x; Top t;\r\n}\r\n') },
  { path: 'Σχήμα/Résumé.java', bytes: utf8('class Résumé { Top t; }\n') },
];

// What the walk leaves out, and what it takes in any letter case.
const others = [
  { path: 'notes.txt', bytes: latin1('not a source\n') },
  { path: 'src/Shout.JAVA', bytes: latin1('class Shout { Tabs t; }\n') },
  { path: 'src/Java', bytes: latin1('x\n') },
  { path: 'src/x.java.txt', bytes: latin1('x\n') },
];

const keyword = {
  name: 'mine.txt',
  bytes: latin1('2\r\nblue class int END\r\nred Tabs END\r\ncomment: green\r\ntext: black\r\n' +
                'background: white\r\nstring: olive\r\nclassname: purple\r\nlinenumbers: yes\r\n\x1A'),
};

test('made sources in a tree, with the built-in keyword file and with one given', () => {
  same('built-in keyword file', { files: made });
  same('a keyword file given', { files: made, keyword });
  same('files that are no source among them', { files: [...made, ...others] });
});

test('folders come after the sources beside them, each set in the order of its names', () => {
  // Byte order, not letter order: "B" before "a", "a" before "a-b" before "a.b" before "ab".
  const names = ['a/Z.java', 'a.b/A.java', 'a-b/A.java', 'ab/A.java', 'B.java', 'b.java', 'a/b/A.java',
                 'a/A.java', 'Zed.java', 'a/B/A.java', 'é/A.java', 'e/A.java'];
  const files = names.map((at) => ({ path: at, bytes: latin1(`class ${path.basename(at, '.java')} {}\n`) }));
  const { mine } = same('order', { files });
  assert.deepEqual(mine.order, ['B.java', 'Zed.java', 'b.java', 'a/A.java', 'a/Z.java', 'a/B/A.java',
                                'a/b/A.java', 'a-b/A.java', 'a.b/A.java', 'ab/A.java', 'e/A.java', 'é/A.java']);
});

test('loose files, and sources of one page name', () => {
  same('loose files', { files: made.map(({ path: at, bytes }) => ({ path: path.basename(at), bytes })), loose: true });
  const clash = [
    { path: 'a.JAVA', bytes: latin1('class a {}\n') },
    { path: 'A.java', bytes: latin1('class A { a x; }\n') },
    { path: 'index.java', bytes: latin1('x\n') },
    { path: 'INDEX.Java', bytes: latin1('y\n') },
  ];
  const { mine } = same('one page name', { files: clash, loose: true, keyword });
  assert.equal(mine.exitCode, 1);
  assert.ok(mine.pages.has('a-2.html') && mine.pages.has('index-3.html'), [...mine.pages.keys()].join(' '));
});

test('an empty site, and an output named otherwise', () => {
  same('no source', { files: [{ path: 'notes.txt', bytes: latin1('x\n') }] });
  same('output named', { files: made.slice(0, 2), output: 'my site' });
});

test('java/util, as it is', { skip: sourceZip ? false : sourceZipMissing }, () => {
  const prefix = 'java.base/java/util/';
  const files = [...javaFilesOf(sourceZip)].filter(({ name }) => name.startsWith(prefix))
    .map(({ name, bytes }) => ({ path: name.slice(prefix.length), bytes }));
  assert.ok(files.length > 300, `${files.length} files under java/util`);
  const { native } = same('java/util', { top: 'util', files });
  assert.equal(native.exitCode, 0);
  assert.equal(native.output.size, files.length + 1);
});
