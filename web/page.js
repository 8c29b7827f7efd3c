// The page's script: reads the picked files, runs the module's conversion on their bytes and
// shows what it gives. Everything stays in this page; nothing is fetched.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const sourceInput = $('source');
  const keywordsInput = $('keywords');
  const drop = $('drop');
  const consoleView = $('console');
  const preview = $('preview');
  const download = $('download');
  const status = $('status');
  const inUse = $('keywords-in-use');
  const bundledButton = $('bundled');

  let module = null;
  let keywords = null;  // { name, bytes } of a picked keyword file; null for the built-in one
  let lastSource = null;  // the last source converted, converted again with other keywords
  let downloadUrl = null;
  let busy = Promise.resolve();
  const windows1252 = new TextDecoder('windows-1252');
  const utf8 = new TextDecoder('utf-8');
  const previewLimit = 64 * 1000 * 1000;  // bytes of page the preview shows

  function finish(state, consoleText, exitCode) {
    consoleView.textContent = consoleText.replace(/\r\n/g, '\n');
    consoleView.dataset.exitCode = String(exitCode);
    body.dataset.runs = String(Number(body.dataset.runs) + 1);
    body.dataset.state = state;
  }

  function clearPage() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    download.hidden = true;
    download.removeAttribute('href');
    download.removeAttribute('download');
    preview.srcdoc = '';
  }

  // Copies bytes into the module's memory; 0 when it cannot take them.
  function copyIn(bytes) {
    const at = module._javapage_allocate(bytes.length);
    if (at !== 0) module.HEAPU8.set(bytes, at);
    return at;
  }

  function convertBytes(name, sourceBytes) {
    clearPage();
    status.textContent = `Converting ${name}…`;
    const nameBytes = new TextEncoder().encode(name + '\0');
    const source = copyIn(sourceBytes);
    const nameAt = source && copyIn(nameBytes);
    const keywordsAt = nameAt && keywords ? copyIn(keywords.bytes) : 0;
    if (source === 0 || nameAt === 0 || (keywords && keywordsAt === 0)) {
      for (const at of [source, nameAt, keywordsAt]) if (at) module._javapage_free(at);
      status.textContent = '';
      finish('failed', `The .java file is too large for the memory of this page (${sourceBytes.length} bytes).\n`, 1);
      return;
    }
    const started = performance.now();
    const result = module._javapage_convert(source, sourceBytes.length, nameAt, keywordsAt,
                                            keywords ? keywords.bytes.length : 0);
    const took = performance.now() - started;
    module._javapage_free(source);
    module._javapage_free(nameAt);
    if (keywordsAt) module._javapage_free(keywordsAt);
    const words = new Uint32Array(module.HEAPU8.buffer, result, 7);
    const bytesAt = (i) => module.HEAPU8.slice(words[i], words[i] + words[i + 1]);
    const page = bytesAt(0);
    const pageName = utf8.decode(bytesAt(2));
    const consoleText = utf8.decode(bytesAt(4));
    const exitCode = new Int32Array(module.HEAPU8.buffer, result + 24, 1)[0];
    module._javapage_release();
    if (exitCode === 0) {
      downloadUrl = URL.createObjectURL(new Blob([page], { type: 'text/html' }));
      download.href = downloadUrl;
      download.download = pageName;
      download.textContent = `Save ${pageName}`;
      download.hidden = false;
      // As a browser shows the page file, which names no character set. A page of many
      // megabytes would hold the tab up for long as one string: it is for saving only.
      preview.srcdoc = page.length <= previewLimit ? windows1252.decode(page)
        : `<p>The page is ${(page.length / 1e6).toFixed(0)} MB: save it to read it.</p>`;
      status.textContent = `Converted ${name} in ${took.toFixed(1)} ms.`;
    } else {
      status.textContent = `${name} was not converted.`;
    }
    finish(exitCode === 0 ? 'done' : 'failed', consoleText, exitCode);
  }

  async function readBytes(file) {
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      return null;
    }
  }

  // One task at a time, in the order the user asked for them.
  function queue(task) {
    busy = busy.then(task).catch((error) => {
      clearPage();
      finish('failed', `${error}\n`, 1);
    });
  }

  function showKeywords() {
    inUse.textContent = keywords ? `In use: ${keywords.name}, picked` : 'In use: the built-in complete keyWords.txt';
    bundledButton.disabled = keywords === null;
  }

  // The source converted again with the keyword file now in use.
  function useKeywords(picked) {
    keywords = picked;
    showKeywords();
    if (lastSource) convertBytes(lastSource.name, lastSource.bytes);
  }

  function convertFile(file) {
    queue(async () => {
      const bytes = await readBytes(file);
      if (bytes === null) {
        clearPage();
        finish('failed', `The .java file could not be read (${file.size} bytes).\n`, 1);
        return;
      }
      lastSource = { name: file.name, bytes };
      convertBytes(file.name, bytes);
    });
  }

  sourceInput.addEventListener('change', () => {
    if (sourceInput.files.length > 0) convertFile(sourceInput.files[0]);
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
      useKeywords({ name: file.name, bytes });
    });
  });
  bundledButton.addEventListener('click', () => {
    keywordsInput.value = '';
    queue(() => useKeywords(null));
  });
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
    const file = event.dataTransfer.files[0];
    if (file) convertFile(file);
  });
  // A file dropped beside the zone would make the browser leave the page for it.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  createJavapage().then((instance) => {
    module = instance;
    status.textContent = 'Ready: pick or drop a .java file.';
    body.dataset.state = 'ready';
    performance.mark('javapage-ready');
  }, (error) => {
    status.textContent = `The converter could not start: ${error}`;
    body.dataset.state = 'failed';
  });
})();
