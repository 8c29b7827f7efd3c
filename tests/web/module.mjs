// The web page's module under node: taken out of javapage.html itself, so that the tests run
// the very bytes the page holds, behind the calls the page's script makes.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import vm from 'node:vm';

// The text of the page's first script element, the module.
export function moduleScript(pageFile) {
  const page = fs.readFileSync(pageFile, 'utf8');
  const start = page.indexOf('<script>');
  const end = page.indexOf('</script>', start);
  if (start < 0 || end < 0) throw new Error(`${pageFile} has no script element`);
  return page.slice(start + '<script>'.length, end);
}

// Starts an instance of the module in pageFile; gives { convert(sourceBytes, name,
// keywordBytes or null) -> { page, pageName, console, exitCode } or { tooLarge: true } }.
export async function loadModule(pageFile) {
  const context = { module: { exports: {} }, require: createRequire(import.meta.url), __dirname: '/',
                    process, console, Buffer, URL,
                    TextDecoder, TextEncoder, WebAssembly, setTimeout, clearTimeout, performance };
  context.exports = context.module.exports;
  context.globalThis = context;
  vm.createContext(context);
  // The file name keeps a fault's report from quoting the whole line, the module's base64.
  vm.runInContext(`${moduleScript(pageFile)}\nthis.createJavapage = createJavapage;`, context,
                  { filename: 'javapage-module.js' });
  const instance = await context.createJavapage();
  const copyIn = (bytes) => {
    const at = instance._javapage_allocate(bytes.length);
    if (at !== 0) instance.HEAPU8.set(bytes, at);
    return at;
  };
  return {
    instance,
    convert(sourceBytes, name, keywordBytes) {
      const source = copyIn(sourceBytes);
      const nameAt = source && copyIn(Buffer.from(`${name}\0`, 'utf8'));
      const keywords = nameAt && keywordBytes ? copyIn(keywordBytes) : 0;
      if (source === 0 || nameAt === 0 || (keywordBytes && keywords === 0)) {
        for (const at of [source, nameAt, keywords]) if (at) instance._javapage_free(at);
        return { tooLarge: true };
      }
      const result = instance._javapage_convert(source, sourceBytes.length, nameAt, keywords,
                                                keywordBytes ? keywordBytes.length : 0);
      for (const at of [source, nameAt, keywords]) if (at) instance._javapage_free(at);
      const words = new Uint32Array(instance.HEAPU8.buffer, result, 7);
      const bytes = (i) => Buffer.from(instance.HEAPU8.slice(words[i], words[i] + words[i + 1]));
      const run = { page: bytes(0), pageName: bytes(2).toString('utf8'), console: bytes(4),
                    exitCode: new Int32Array(instance.HEAPU8.buffer, result + 24, 1)[0] };
      instance._javapage_release();
      return run;
    },
  };
}
