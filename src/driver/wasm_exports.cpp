// The web page's module: the conversion and the site in memory behind a few C functions that
// its script calls, on bytes the script copies into the module's memory. Every call that gives
// something back gives one Result, which web/module-post.js alone reads.
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "driver/convert_in_memory.h"
#include "site/site_in_memory.h"

namespace {

// What the script reads of a call: pointers and sizes as 32-bit words, valid until the next
// call. web/module-post.js reads these offsets.
struct Result {
  std::uint32_t bytes, bytesSize;
  std::uint32_t name, nameSize;
  std::uint32_t console, consoleSize;
  std::int32_t exitCode;
};
static_assert(sizeof(Result) == 28);
static_assert(offsetof(Result, bytes) == 0 && offsetof(Result, bytesSize) == 4);
static_assert(offsetof(Result, name) == 8 && offsetof(Result, nameSize) == 12);
static_assert(offsetof(Result, console) == 16 && offsetof(Result, consoleSize) == 20);
static_assert(offsetof(Result, exitCode) == 24);

Result result;

std::uint32_t address(const char* bytes) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(bytes));
}

const Result* give(std::string_view bytes, std::string_view name, std::string_view console,
                   int exitCode) {
  result = {address(bytes.data()),
            static_cast<std::uint32_t>(bytes.size()),
            address(name.data()),
            static_cast<std::uint32_t>(name.size()),
            address(console.data()),
            static_cast<std::uint32_t>(console.size()),
            exitCode};
  return &result;
}

// The last conversion, held until the script has copied it out.
javapage::InMemoryConversion held;

// The site being built, and what its last call gave.
std::unique_ptr<javapage::site::InMemorySite> site;
std::string siteName;
std::string siteBytes;
std::string siteConsole;

void endSite() {
  site.reset();
  siteName = std::string();
  siteBytes = std::string();
  siteConsole = std::string();
}

// Runs a call on the site; out of memory, the site is freed and the call gives failed.
template <typename Call, typename Value>
Value onSite(Call call, Value failed) {
  if (!site) return failed;
  try {
    return call(*site);
  } catch (const std::bad_alloc&) {
    endSite();
    return failed;
  }
}

}  // namespace

extern "C" {

// A buffer of size bytes for input, or 0 when the module's memory cannot take them.
EMSCRIPTEN_KEEPALIVE void* javapage_allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

EMSCRIPTEN_KEEPALIVE void javapage_free(void* bytes) { std::free(bytes); }

// Converts the source (name NUL-terminated) with the keyword file's bytes, or with the bundled
// one when keywords is null: bytes is the page, name its name. The result stays valid until the
// next call or javapage_release.
EMSCRIPTEN_KEEPALIVE const Result* javapage_convert(const char* source, std::size_t sourceSize,
                                                    const char* name, const char* keywords,
                                                    std::size_t keywordsSize) {
  held = javapage::InMemoryConversion();
  std::optional<std::string_view> keywordFile;
  if (keywords != nullptr) keywordFile = std::string_view(keywords, keywordsSize);
  // Moved, not copied: the conversion's own strings become the held ones.
  held = javapage::convertInMemory(std::string_view(source, sourceSize), name, keywordFile);
  return give(held.page, held.pageName, held.console, held.exitCode);
}

// Frees the last conversion's page.
EMSCRIPTEN_KEEPALIVE void javapage_release() { held = javapage::InMemoryConversion(); }

// Starts a site read with the keyword file's bytes, or the bundled one when keywords is null,
// which the index and the console call keywordName (null: as javapage-site calls its built-in
// file); output is the output folder's name in the console text. 0 once started, 1 when memory
// ran out.
EMSCRIPTEN_KEEPALIVE int javapage_site_begin(const char* keywords, std::size_t keywordsSize,
                                             const char* keywordName, const char* output) {
  endSite();
  try {
    std::optional<std::string_view> keywordFile;
    if (keywords != nullptr) keywordFile = std::string_view(keywords, keywordsSize);
    std::optional<std::string> named;
    if (keywordName != nullptr) named = keywordName;
    site = std::make_unique<javapage::site::InMemorySite>(keywordFile, std::move(named),
                                                          output == nullptr ? "site" : output);
    return 0;
  } catch (const std::bad_alloc&) {
    endSite();
    return 1;
  }
}

// Names the folder the site is the tree of (NUL-terminated), before the first source: the
// console and the index then call a source top/sub/A.java, as javapage-site calls one it found
// in the folder top. 0 once named, 1 when memory ran out.
EMSCRIPTEN_KEEPALIVE int javapage_site_top(const char* top) {
  return onSite(
      [top](javapage::site::InMemorySite& s) {
        s.setTop(top);
        return 0;
      },
      1);
}

// Adds a source by its path beneath the site's top (NUL-terminated, "/" between folders); a
// name not ending in .java is left out. 0 once added or left out, 1 when memory ran out.
EMSCRIPTEN_KEEPALIVE int javapage_site_add(const char* path) {
  return onSite(
      [path](javapage::site::InMemorySite& s) {
        s.add(path);
        return 0;
      },
      1);
}

// Orders the sources as javapage-site does, names their pages and indexes their classes; gives
// how many sources there are (0 when memory ran out, and the site is gone).
EMSCRIPTEN_KEEPALIVE std::uint32_t javapage_site_prepare() {
  return onSite(
      [](javapage::site::InMemorySite& s) { return static_cast<std::uint32_t>(s.prepare()); },
      std::uint32_t{0});
}

// name: the path of source i as it was added.
EMSCRIPTEN_KEEPALIVE const Result* javapage_site_source(std::uint32_t i) {
  return onSite(
      [i](javapage::site::InMemorySite& s) -> const Result* {
        if (i >= s.size()) return nullptr;
        return give({}, s.addedPath(i), {}, 0);
      },
      static_cast<const Result*>(nullptr));
}

// Builds the page of source i from its bytes, which may be freed right after: name is the
// page's path beneath the output folder, bytes the page and exitCode 0; or exitCode 1 and
// console the reason.
EMSCRIPTEN_KEEPALIVE const Result* javapage_site_page(std::uint32_t i, const char* bytes,
                                                      std::size_t size) {
  return onSite(
      [&](javapage::site::InMemorySite& s) -> const Result* {
        if (i >= s.size()) return nullptr;
        siteBytes = std::string();
        siteConsole = std::string();
        const javapage::site::SiteSource& source = s.source(i);
        siteName = javapage::site::pathOf(source.folders, source.pageFile);
        std::string_view page;
        const bool built = s.page(i, std::string_view(bytes, size), page, siteConsole);
        return built ? give(page, siteName, {}, 0) : give({}, siteName, siteConsole, 1);
      },
      static_cast<const Result*>(nullptr));
}

// name "index.html", bytes the index, console what javapage-site prints for the run, exitCode
// its exit status.
EMSCRIPTEN_KEEPALIVE const Result* javapage_site_finish() {
  return onSite(
      [](javapage::site::InMemorySite& s) -> const Result* {
        siteName = "index.html";
        const int status = s.finish(siteBytes, siteConsole);
        return give(siteBytes, siteName, siteConsole, status);
      },
      static_cast<const Result*>(nullptr));
}

// Frees everything the site held.
EMSCRIPTEN_KEEPALIVE void javapage_site_end() { endSite(); }

// The bytes of the module's heap in use, for the tests of what a run leaves behind.
EMSCRIPTEN_KEEPALIVE std::uint32_t javapage_memory_in_use() {
  return static_cast<std::uint32_t>(mallinfo().uordblks);
}

}  // extern "C"
