// The one reader of the module's Result (src/driver/wasm_exports.cpp): seven 32-bit words, the
// bytes' address and size, the name's, the console text's, and the exit code. Gives null for a
// null result, else copies that stay valid after the next call.
Module['readResult'] = function (address) {
  if (address === 0) return null;
  var words = HEAPU32.subarray(address >>> 2, (address >>> 2) + 7);
  var copy = function (at, size) { return HEAPU8.slice(at, at + size); };
  return {
    bytes: copy(words[0], words[1]),
    name: copy(words[2], words[3]),
    console: copy(words[4], words[5]),
    exitCode: HEAP32[(address >>> 2) + 6],
  };
};
