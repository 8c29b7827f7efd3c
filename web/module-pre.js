// Compiles the WebAssembly from the bytes this script holds. emscripten's own loader first asks
// fetch() for them by their data: URL, a request the page's Content-Security-Policy refuses
// (connect-src), and only then decodes them itself. A caller that gives wasmBinary or
// instantiateWasm keeps its own way.
if (!Module['wasmBinary'] && !Module['instantiateWasm']) {
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function (output) {
      receiveInstance(output['instance'], output['module']);
    }, readyPromiseReject);
    return {};
  };
}
