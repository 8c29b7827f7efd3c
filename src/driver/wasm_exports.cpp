// The web page's module: the conversion in memory behind a few C functions that its script
// calls, on bytes the script copies into the module's memory.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "driver/convert_in_memory.h"

namespace {

// The last conversion, held until the script has copied it out.
javapage::InMemoryConversion held;

// What the script reads of it: pointers and sizes as 32-bit words.
struct Result {
  std::uint32_t page, pageSize;
  std::uint32_t pageName, pageNameSize;
  std::uint32_t console, consoleSize;
  std::int32_t exitCode;
} result;

std::uint32_t address(const std::string& text) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data()));
}

}  // namespace

extern "C" {

// A buffer of size bytes for input, or 0 when the module's memory cannot take them.
EMSCRIPTEN_KEEPALIVE void* javapage_allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

EMSCRIPTEN_KEEPALIVE void javapage_free(void* bytes) { std::free(bytes); }

// Converts the source (name NUL-terminated) with the keyword file's bytes, or with the bundled
// one when keywords is null. The result stays valid until the next call or javapage_release.
EMSCRIPTEN_KEEPALIVE const Result* javapage_convert(const char* source, std::size_t sourceSize,
                                                    const char* name, const char* keywords,
                                                    std::size_t keywordsSize) {
  held = javapage::InMemoryConversion();
  std::optional<std::string_view> keywordFile;
  if (keywords != nullptr) keywordFile = std::string_view(keywords, keywordsSize);
  // Moved, not copied: the conversion's own strings become the held ones.
  held = javapage::convertInMemory(std::string_view(source, sourceSize), name, keywordFile);
  result = {address(held.page),     static_cast<std::uint32_t>(held.page.size()),
            address(held.pageName), static_cast<std::uint32_t>(held.pageName.size()),
            address(held.console),  static_cast<std::uint32_t>(held.console.size()),
            held.exitCode};
  return &result;
}

// Frees the last conversion's page.
EMSCRIPTEN_KEEPALIVE void javapage_release() { held = javapage::InMemoryConversion(); }

}  // extern "C"
