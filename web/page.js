// The page's script. In the page it reads the picked or dropped files and shows what the
// conversion gives; the conversion itself runs in a worker made from this very script (with
// the module and the zip library before it), so that the page stays responsive. Everything
// stays in this page; nothing is fetched.
(() => {
  'use strict';
  const utf8 = new TextDecoder('utf-8');
  const encode = (text) => new TextEncoder().encode(text);

  // ---- The worker: one fresh instance of the module for each run, so that the memory one run
  // grew to is given back when the next begins (WebAssembly memory cannot shrink).
  function runWorker() {
    // The next run's instance is made as soon as the last run is over, off the next run's way.
    let spare = null;
    const newInstance = () => createJavapage();  // eslint-disable-line no-undef
    const instanceFor = () => {
      const instance = spare ?? newInstance();
      spare = null;
      return instance;
    };

    // Copies bytes into the module's memory; 0 when it cannot take them.
    function copyIn(module, bytes) {
      const at = module._javapage_allocate(bytes.length);
      if (at !== 0) module.HEAPU8.set(bytes, at);
      return at;
    }

    // What a call of the module gave: { name, bytes, console, exitCode }, or null for none.
    const readResult = (module, at) => module.readResult(at);

    async function convertPage({ name, bytes, keywords }) {
      const module = await instanceFor();
      const source = copyIn(module, bytes);
      const nameAt = source && copyIn(module, encode(`${name}\0`));
      const keywordsAt = nameAt && keywords ? copyIn(module, keywords.bytes) : 0;
      if (source === 0 || nameAt === 0 || (keywords && keywordsAt === 0)) return { tooLarge: true };
      const started = performance.now();
      const at = module._javapage_convert(source, bytes.length, nameAt, keywordsAt, keywords ? keywords.bytes.length : 0);
      const result = readResult(module, at);
      const took = performance.now() - started;
      module._javapage_release();
      return { page: result.bytes, pageName: utf8.decode(result.name), console: utf8.decode(result.console),
               exitCode: result.exitCode, took };
    }

    // The site javapage-site writes for the sources ({ path, bytes }: path beneath the site's
    // top, bytes null for one that could not be read), zipped beneath a folder named output.
    // top: the folder whose tree the site is, by which the console names the sources (null for
    // loose files). Gives its index, its pages, the zip and the console text, or { tooLarge }
    // when the module's memory cannot hold it. Nothing copied in is freed but the sources: the
    // instance goes, memory and all, with the run.
    async function convertSite({ sources, top, keywords, keywordName, output }, progress) {
      const started = performance.now();
      const module = await instanceFor();
      const string = (text) => copyIn(module, encode(`${text}\0`));
      const keywordsAt = keywords ? copyIn(module, keywords.bytes) : 0;
      const nameAt = keywordName === null ? 0 : string(keywordName);
      const outputAt = string(output);
      if ((keywords && keywordsAt === 0) || (keywordName !== null && nameAt === 0) || outputAt === 0 ||
          module._javapage_site_begin(keywordsAt, keywords ? keywords.bytes.length : 0, nameAt, outputAt) !== 0) {
        return { tooLarge: true };
      }
      if (top !== null) {
        const topAt = string(top);
        if (topAt === 0 || module._javapage_site_top(topAt) !== 0) return { tooLarge: true };
      }
      // The sources by path; two loose files of one name are taken in the order they came.
      const byPath = new Map();
      for (const { path, bytes } of sources) {
        if (!byPath.has(path)) byPath.set(path, []);
        byPath.get(path).push(bytes);
        const at = string(path);
        if (at === 0 || module._javapage_site_add(at)) return { tooLarge: true };
      }
      const count = module._javapage_site_prepare() >>> 0;
      const pages = [];
      const files = {};
      progress(0, count);
      for (let i = 0; i < count; ++i) {
        const source = readResult(module, module._javapage_site_source(i));
        if (source === null) return { tooLarge: true };
        const bytes = byPath.get(utf8.decode(source.name)).shift();
        if (bytes === null) {
          // A source whose page is never asked for is one that could not be read, as in
          // javapage-site: the index and the console name it.
          progress(i + 1, count);
          continue;
        }
        const at = copyIn(module, bytes);
        if (at === 0) return { tooLarge: true };
        const page = readResult(module, module._javapage_site_page(i, at, bytes.length));
        module._javapage_free(at);
        if (page === null) return { tooLarge: true };
        if (page.exitCode === 0) {
          const name = utf8.decode(page.name);
          pages.push([name, page.bytes]);
          files[`${output}/${name}`] = page.bytes;
        }
        progress(i + 1, count);
      }
      const index = readResult(module, module._javapage_site_finish());
      if (index === null) return { tooLarge: true };
      module._javapage_site_end();
      files[`${output}/index.html`] = index.bytes;
      const converted = performance.now();
      // Deflate's fastest level: pages of HTML still shrink to a fifth, in two thirds of the
      // time of its default (bench/web/site.mjs zips alike).
      const zip = fflate.zipSync(files, { level: 1 });  // eslint-disable-line no-undef
      const done = performance.now();
      return { index: index.bytes, pages, zip, count, console: utf8.decode(index.console), exitCode: index.exitCode,
               took: done - started, zipTook: done - converted };
    }

    // A policy violation in the worker is reported to its own global scope: the page hears of
    // it too.
    self.addEventListener('securitypolicyviolation', (event) => {
      self.postMessage({ kind: 'violation', directive: event.violatedDirective, blocked: event.blockedURI });
    });
    self.addEventListener('message', async ({ data }) => {
      let reply;
      try {
        if (data.kind === 'page') {
          reply = await convertPage(data);
        } else {
          // Progress at most every 50 ms, and at the start and the end.
          let told = 0;
          reply = await convertSite(data, (done, found) => {
            const now = performance.now();
            if (done !== 0 && done !== found && now - told < 50) return;
            told = now;
            self.postMessage({ kind: 'progress', done, found });
          });
        }
      } catch (error) {
        // Running out of memory in the module's runtime ends up here, like any other fault.
        reply = /memory|allocation/i.test(String(error)) ? { tooLarge: true } : { error: String(error) };
      }
      const transfer = [];
      for (const bytes of [reply.page, reply.index, reply.zip, ...(reply.pages ?? []).map(([, page]) => page)]) {
        if (bytes && !transfer.includes(bytes.buffer)) transfer.push(bytes.buffer);
      }
      self.postMessage({ kind: 'done', reply }, transfer);
      spare = newInstance();
    });
    spare = newInstance();
    spare.then(() => self.postMessage({ kind: 'ready' }),
               (error) => self.postMessage({ kind: 'failed', error: String(error) }));
  }

  if (typeof document === 'undefined') {
    runWorker();
    return;
  }

  // ---- The page.
  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const sourceInput = $('source');
  const folderInput = $('folder');
  const keywordsInput = $('keywords');
  const drop = $('drop');
  const consoleView = $('console');
  const consoleFold = $('console-fold');
  const consoleSummary = $('console-summary');
  const consoleFirst = $('console-first');
  const preview = $('preview');
  const download = $('download');
  const status = $('status');
  const progressBar = $('progress');
  const inUse = $('keywords-in-use');
  const bundledButton = $('bundled');

  let keywords = null;  // { name, bytes } of a picked keyword file; null for the built-in one
  let lastRun = null;  // the last conversion asked for, run again with other keywords
  let downloadUrl = null;
  // The site the preview shows: { index, pages: Map of page path to bytes, urls: Map of path
  // to blob: address, paths: the other way, showing: { path, fragment } shown last }.
  let site = null;
  let busy = Promise.resolve();
  const windows1252 = new TextDecoder('windows-1252');
  const previewLimit = 64 * 1000 * 1000;  // bytes of page the preview shows
  const foldAfter = 12;  // lines of console shown whole; a longer one is folded
  const firstLines = 6;  // lines a folded console still shows

  // Every policy violation, the worker's too, is counted where a reader of the page sees it.
  const violations = [];
  const noteViolation = (directive, blocked) => {
    violations.push(`${directive} ${blocked}`);
    body.dataset.violations = String(violations.length);
    console.warn(`Blocked by the page's policy (${directive}): ${blocked}`);
  };
  document.addEventListener('securitypolicyviolation', (event) => noteViolation(event.violatedDirective, event.blockedURI));

  // ---- The worker, made from the page's own scripts.
  const workerUrl = URL.createObjectURL(new Blob([...document.scripts].map((script) => `${script.textContent}\n;\n`),
                                                 { type: 'text/javascript' }));
  let worker = null;
  let waiting = null;  // { resolve, progress } of the run the worker is on

  function startWorker() {
    return new Promise((resolve, reject) => {
      worker = new Worker(workerUrl);
      worker.addEventListener('message', ({ data }) => {
        if (data.kind === 'ready') resolve();
        else if (data.kind === 'failed') reject(new Error(data.error));
        else if (data.kind === 'violation') noteViolation(data.directive, data.blocked);
        else if (data.kind === 'progress') waiting?.progress(data.done, data.found);
        else if (data.kind === 'done') {
          const run = waiting;
          waiting = null;
          run?.resolve(data.reply);
        }
      });
      // A worker that failed outside of a run's own faults is replaced for the next run.
      worker.addEventListener('error', (event) => {
        event.preventDefault();
        const run = waiting;
        waiting = null;
        worker.terminate();
        worker = null;
        if (run) run.resolve({ error: event.message || 'the converter stopped' });
        else reject(new Error(event.message || 'the converter could not start'));
      });
    });
  }

  async function ask(message, progress = () => {}, transfer = []) {
    if (worker === null) await startWorker();
    return new Promise((resolve) => {
      waiting = { resolve, progress };
      worker.postMessage(message, transfer);
    });
  }

  // ---- What the page shows.
  function showConsole(text) {
    const lines = text.split('\n');
    if (lines.at(-1) === '') lines.pop();
    consoleView.textContent = text;
    if (lines.length > foldAfter) {
      consoleFold.open = false;
      consoleSummary.textContent = `Console: ${lines.length.toLocaleString('en')} lines (open to read them all)`;
      consoleFirst.textContent = `${lines.slice(0, firstLines).join('\n')}\n…`;
    } else {
      consoleFold.open = true;
      consoleSummary.textContent = 'Console';
      consoleFirst.textContent = '';
    }
  }

  function finish(state, statusText, consoleText, exitCode) {
    progressBar.hidden = true;
    status.textContent = statusText;
    showConsole(consoleText.replace(/\r\n/g, '\n'));
    consoleView.dataset.exitCode = String(exitCode);
    body.dataset.runs = String(Number(body.dataset.runs) + 1);
    body.dataset.state = state;
  }

  function clearPage() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    for (const url of site?.urls.values() ?? []) URL.revokeObjectURL(url);
    site = null;
    download.hidden = true;
    download.removeAttribute('href');
    download.removeAttribute('download');
    preview.removeAttribute('src');
    preview.srcdoc = '';
    preview.hidden = true;
    delete preview.dataset.shows;
  }

  function offer(bytes, type, name, text) {
    downloadUrl = URL.createObjectURL(new Blob([bytes], { type }));
    download.href = downloadUrl;
    download.download = name;
    download.textContent = text;
    download.hidden = false;
  }

  // A page's name for saving always ends in .html, which no system takes for a program.
  const savedName = (pageName) => (/\.html$/i.test(pageName) ? pageName : `${pageName}.html`);

  // One page: the preview shows it as a browser shows the page file, which names no character
  // set. A page of many megabytes would hold the tab up for long as one string: it is for
  // saving only.
  function showPage(name, bytes) {
    preview.hidden = false;
    preview.dataset.shows = name;
    preview.srcdoc = bytes.length > previewLimit
      ? `<p>The page is ${(bytes.length / 1e6).toFixed(0)} MB: save it to read it.</p>`
      : windows1252.decode(bytes);
  }

  // A site: the preview shows its files from in memory, the index read as UTF-8, which it
  // names, and the pages as windows-1252, as a browser reads the page files. Each file also
  // has a blob: address, made when a link to it is first shown.
  const siteType = (path) => (path === 'index.html' ? 'text/html; charset=utf-8' : 'text/html; charset=windows-1252');
  const siteBytes = (path) => (path === 'index.html' ? site.index : site.pages.get(path));

  function siteUrl(path) {
    if (!site.urls.has(path)) {
      const bytes = siteBytes(path);
      if (!bytes) return null;
      const url = URL.createObjectURL(new Blob([bytes], { type: siteType(path) }));
      site.urls.set(path, url);
      site.paths.set(url, path);
    }
    return site.urls.get(path);
  }

  function showSite(path, fragment = '') {
    const bytes = siteBytes(path);
    preview.hidden = false;
    site.showing = { path, fragment };
    preview.srcdoc = (path === 'index.html' ? utf8 : windows1252).decode(bytes);
  }

  function scrollPreview(doc, fragment) {
    if (fragment) doc.getElementById(decodeURIComponent(fragment.slice(1)))?.scrollIntoView();
  }

  // Following a link of the site goes on in the preview, anchors and all. A click there is
  // caught and the file it names shown; but in WebKit no listener runs in a frame where scripts
  // may not, so each link also gets the file's blob: address, which the frame then opens itself.
  preview.addEventListener('load', () => {
    const doc = preview.contentDocument;
    if (!doc || !site) return;
    const address = doc.URL.replace(/#.*$/, '');
    const path = address === 'about:srcdoc' ? site.showing?.path : site.paths.get(address);
    if (!path) return;
    preview.dataset.shows = path;
    if (address === 'about:srcdoc') scrollPreview(doc, site.showing.fragment);
    const here = new URL(path, 'http://site.invalid/');
    for (const link of doc.querySelectorAll('a[href]')) {
      const href = link.getAttribute('href');
      if (href.startsWith('#')) continue;
      const to = new URL(href, here);
      if (to.origin !== here.origin) continue;
      const url = siteUrl(decodeURIComponent(to.pathname.slice(1)));
      if (url) link.setAttribute('href', `${url}${to.hash}`);
    }
    doc.addEventListener('click', (event) => {
      const link = event.target.closest?.('a[href]');
      if (!link) return;
      const href = link.getAttribute('href');
      const [target, fragment] = href.startsWith('#') ? [path, href] : [site.paths.get(href.replace(/#.*$/, '')), href.replace(/^[^#]*/, '')];
      if (!target) return;
      event.preventDefault();
      if (target === path) scrollPreview(doc, fragment);
      else showSite(target, fragment);
    });
  });

  // ---- The runs.
  async function convertOne(name, bytes) {
    clearPage();
    status.textContent = `Converting ${name}…`;
    const run = await ask({ kind: 'page', name, bytes, keywords });
    if (run.tooLarge) {
      finish('failed', `${name} is too large for the memory of this page.`,
             `The .java file is too large for the memory of this page (${bytes.length} bytes).\n`, 1);
    } else if (run.error) {
      finish('failed', `${name} was not converted.`, `${run.error}\n`, 1);
    } else if (run.exitCode === 0) {
      const saved = savedName(run.pageName);
      offer(run.page, 'text/html', saved, `Save ${saved}`);
      showPage(saved, run.page);
      finish('done', `Converted ${name} in ${run.took.toFixed(1)} ms.`, run.console, run.exitCode);
    } else {
      finish('failed', `${name} was not converted.`, run.console, run.exitCode);
    }
  }

  // sources: [{ path, file }]; top: the folder picked or dropped (null for loose files);
  // output: the site's folder, which names the zip; what: how the status line names the sources.
  async function convertSite(sources, top, output, what) {
    clearPage();
    status.textContent = `Reading ${what}…`;
    progressBar.hidden = false;
    progressBar.removeAttribute('value');
    // Read here: a worker may not read a file of a page opened from a file (WebKit). Only the
    // names javapage-site would take are read; the others go by their paths alone, which the
    // module leaves out.
    const read = await Promise.all(sources.map(async ({ path, file }) =>
      ({ path, bytes: /\.java$/i.test(path) ? await readBytes(file) : null })));
    const transfer = read.filter(({ bytes }) => bytes).map(({ bytes }) => bytes.buffer);
    status.textContent = `Converting ${what}…`;
    const run = await ask({ kind: 'site', sources: read, top, keywords: keywords && { bytes: keywords.bytes },
                            keywordName: keywords ? keywords.name : null, output }, (done, found) => {
      progressBar.max = Math.max(found, 1);
      progressBar.value = done;
      status.textContent = `Converting ${what}: ${done} of ${found} files…`;
    }, transfer);
    if (run.tooLarge) {
      finish('failed', `${what} is too large for the memory of this page.`,
             `${what} is too large for the memory of this page.\n`, 1);
    } else if (run.error) {
      finish('failed', `${what} was not converted.`, `${run.error}\n`, 1);
    } else {
      site = { index: run.index, pages: new Map(run.pages), urls: new Map(), paths: new Map() };
      offer(run.zip, 'application/zip', `${output}.zip`, `Save ${output}.zip (${run.pages.length} pages and the index)`);
      showSite('index.html');
      const failed = run.count - run.pages.length;
      finish(run.exitCode === 0 ? 'done' : 'partial',
             `Converted ${what}: ${run.pages.length} of ${run.count} sources became pages` +
             `${failed > 0 ? ' (the console names the others)' : ''}, in ${run.took.toFixed(0)} ms.`,
             run.console, run.exitCode);
      // The worker's own figures, for bench/web/site.mjs.
      body.dataset.zipTook = run.zipTook.toFixed(1);
      body.dataset.took = run.took.toFixed(1);
    }
  }

  // One task at a time, in the order the user asked for them.
  function queue(task) {
    busy = busy.then(task).catch((error) => {
      clearPage();
      finish('failed', 'The last conversion failed.', `${error}\n`, 1);
    });
  }

  async function readBytes(file) {
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      return null;
    }
  }

  function convertFile(file) {
    queue(async () => {
      const bytes = await readBytes(file);
      if (bytes === null) {
        clearPage();
        finish('failed', `${file.name} could not be read.`, `The .java file could not be read (${file.size} bytes).\n`, 1);
        return;
      }
      lastRun = () => convertOne(file.name, bytes);
      await lastRun();
    });
  }

  // Several sources: a folder's files by their paths beneath it, loose files by their names.
  function convertSources(sources, top, output, what) {
    lastRun = () => convertSite(sources, top, output, what);
    queue(lastRun);
  }

  const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

  function convertLoose(files) {
    convertSources(files.map((file) => ({ path: file.name, file })), null, 'site', plural(files.length, 'file', 'files'));
  }

  function showKeywords() {
    inUse.textContent = keywords ? `In use: ${keywords.name}, picked` : 'In use: the built-in complete keyWords.txt';
    bundledButton.disabled = keywords === null;
  }

  // The last sources converted again with the keyword file now in use.
  async function useKeywords(picked) {
    keywords = picked;
    showKeywords();
    if (lastRun) await lastRun();
  }

  sourceInput.addEventListener('change', () => {
    const files = [...sourceInput.files];
    if (files.length === 1) convertFile(files[0]);
    else if (files.length > 1) convertLoose(files);
  });
  folderInput.addEventListener('change', () => {
    const files = [...folderInput.files];
    if (files.length === 0) return;
    const folder = files[0].webkitRelativePath.split('/')[0];
    convertSources(files.map((file) => ({ path: file.webkitRelativePath.split('/').slice(1).join('/'), file })),
                   folder, folder, folder);
  });
  keywordsInput.addEventListener('change', () => {
    const file = keywordsInput.files[0];
    if (!file) return;
    queue(async () => {
      const bytes = await readBytes(file);
      if (bytes === null) {
        inUse.textContent = `${file.name} could not be read; in use as before.`;
        return;
      }
      await useKeywords({ name: file.name, bytes });
    });
  });
  bundledButton.addEventListener('click', () => {
    keywordsInput.value = '';
    queue(() => useKeywords(null));
  });

  // ---- Drops: files, or folders through their entries, read beneath the folder.
  const entryFile = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  async function filesBeneath(folder, prefix, into) {
    const reader = folder.createReader();
    for (;;) {
      const entries = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (entries.length === 0) return;
      for (const entry of entries) {
        if (entry.isDirectory) await filesBeneath(entry, `${prefix}${entry.name}/`, into);
        else if (entry.isFile) into.push({ path: `${prefix}${entry.name}`, file: await entryFile(entry) });
      }
    }
  }

  function dropped(transfer) {
    // The entries can be had only while the drop event is handled.
    const entries = [...(transfer.items ?? [])].filter((item) => item.kind === 'file')
      .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    const files = [...transfer.files];
    if (entries.length === 0 || entries.some((entry) => !entry) || !entries.some((entry) => entry.isDirectory)) {
      if (files.length === 1) convertFile(files[0]);
      else if (files.length > 1) convertLoose(files);
      return;
    }
    const folders = entries.filter((entry) => entry.isDirectory);
    // One folder is the site's top; several, or folders and files, make one site of them all,
    // as javapage-site makes of several SOURCEs: each folder's own name dropped.
    const one = folders.length === 1 && entries.length === 1;
    const output = one ? folders[0].name : 'site';
    queue(async () => {
      const sources = [];
      try {
        for (const entry of entries) {
          if (entry.isDirectory) await filesBeneath(entry, '', sources);
          else sources.push({ path: entry.name, file: await entryFile(entry) });
        }
      } catch (error) {
        clearPage();
        finish('failed', `${output} could not be read.`, `${output} could not be read: ${error}\n`, 1);
        return;
      }
      lastRun = () => convertSite(sources, one ? output : null, output, output);
      await lastRun();
    });
  }

  drop.addEventListener('click', () => sourceInput.click());
  drop.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      sourceInput.click();
    }
  });
  for (const type of ['dragenter', 'dragover']) {
    drop.addEventListener(type, (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
  }
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer) dropped(event.dataTransfer);
  });
  // A file dropped beside the zone would make the browser leave the page for it.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  startWorker().then(() => {
    status.textContent = 'Ready: pick or drop .java files or a folder.';
    body.dataset.state = 'ready';
    performance.mark('javapage-ready');
  }, (error) => {
    status.textContent = `The converter could not start: ${error.message}`;
    body.dataset.state = 'failed';
  });
})();
