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

// Starts an instance of the module in pageFile (with extra globals in its context, such as a
// window and a fetch to see what it requests); gives { instance, convert(sourceBytes, name,
// keywordBytes or null) -> { page, pageName, console, exitCode } or { tooLarge: true },
// site(...) }. Results are read only through the module's own instance.readResult.
export async function loadModule(pageFile, globals = {}) {
  const context = { module: { exports: {} }, require: createRequire(import.meta.url), __dirname: '/',
                    process, console, Buffer, URL,
                    TextDecoder, TextEncoder, WebAssembly, setTimeout, clearTimeout, performance,
                    ...globals };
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
  const text = (string) => Buffer.from(`${string}\0`, 'utf8');
  const read = (address) => {
    const result = instance.readResult(address);
    return result && { name: Buffer.from(result.name).toString('utf8'), bytes: Buffer.from(result.bytes),
                       console: Buffer.from(result.console), exitCode: result.exitCode };
  };
  return {
    instance,
    convert(sourceBytes, name, keywordBytes) {
      const source = copyIn(sourceBytes);
      const nameAt = source && copyIn(text(name));
      const keywords = nameAt && keywordBytes ? copyIn(keywordBytes) : 0;
      if (source === 0 || nameAt === 0 || (keywordBytes && keywords === 0)) {
        for (const at of [source, nameAt, keywords]) if (at) instance._javapage_free(at);
        return { tooLarge: true };
      }
      const result = instance._javapage_convert(source, sourceBytes.length, nameAt, keywords,
                                                keywordBytes ? keywordBytes.length : 0);
      for (const at of [source, nameAt, keywords]) if (at) instance._javapage_free(at);
      const { bytes, name: pageName, console, exitCode } = read(result);
      instance._javapage_release();
      return { page: bytes, pageName, console, exitCode };
    },
    // Builds a site as the page does: files is [{ path, bytes }] with paths beneath the site's
    // top, top the name of the folder that is the site's (null for loose files), keywordBytes
    // null for the bundled file, keywordName null for the built-in file's name. Gives { pages: Map of page path to bytes, failures: Map of page path to reason,
    // index, console, exitCode, order: the paths in the module's order }, null when the module
    // ran out of memory, or { tooLarge: true } when a source could not even be copied in; the
    // site is ended either way.
    site(files, { top = null, keywordBytes = null, keywordName = null, output = 'site' } = {}) {
      const bytesOf = new Map(files.map(({ path: at, bytes }) => [at, bytes]));
      const held = [keywordBytes ? copyIn(keywordBytes) : 0, keywordName === null ? 0 : copyIn(text(keywordName)),
                    copyIn(text(output))];
      try {
        if (instance._javapage_site_begin(held[0], keywordBytes ? keywordBytes.length : 0, held[1], held[2]) !== 0) {
          return null;
        }
        if (top !== null) {
          const topAt = copyIn(text(top));
          const failed = instance._javapage_site_top(topAt);
          instance._javapage_free(topAt);
          if (failed !== 0) return null;
        }
        for (const { path: at } of files) {
          const pathAt = copyIn(text(at));
          const failed = instance._javapage_site_add(pathAt);
          instance._javapage_free(pathAt);
          if (failed !== 0) return null;
        }
        const count = instance._javapage_site_prepare();
        const run = { pages: new Map(), failures: new Map(), order: [] };
        for (let i = 0; i < count; i++) {
          const source = read(instance._javapage_site_source(i));
          if (source === null) return null;
          run.order.push(source.name);
          const bytes = bytesOf.get(source.name);
          const at = copyIn(bytes);
          if (at === 0) return { tooLarge: true };
          const page = read(instance._javapage_site_page(i, at, bytes.length));
          instance._javapage_free(at);
          if (page === null) return null;
          if (page.exitCode === 0) run.pages.set(page.name, page.bytes);
          else run.failures.set(page.name, page.console.toString('utf8'));
        }
        const finish = read(instance._javapage_site_finish());
        if (finish === null) return null;
        run.pages.set(finish.name, finish.bytes);
        return { ...run, index: finish.bytes, console: finish.console, exitCode: finish.exitCode };
      } finally {
        instance._javapage_site_end();
        for (const at of held) if (at) instance._javapage_free(at);
      }
    },
    // The bytes of the module's heap in use.
    inUse: () => instance._javapage_memory_in_use(),
  };
}
