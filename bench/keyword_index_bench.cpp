// The keyword index alone: its build from a table of 200,000 words, and lookups of 20,000
// words, for two sets of 22-byte words of one shape each:
//   middle  AAAAAAAA000000AAAAAAAA, AAAAAAAA000001AAAAAAAA, ...: they differ only in the middle
//   first   000000AAAAAAAAAAAAAAAA, 000001AAAAAAAAAAAAAAAA, ...: they differ in their first bytes
// A hash of the first and last eight bytes gives every word of the middle set one hash. Also
// the whole load of such a set: the keyword file's text read into the table, then the index.
// And lookups in the table a Java source meets, the language's reserved words and a class name,
// of the words of code one after another as they lie in a source: keys, words that pass the
// filter by first byte and length but are no key, and the mix of a synthetic file of common
// words (a third keys, a fifth near misses, the rest turned away by the filter).
//
//   keyword_index_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/keyword_file.h"
#include "convert/keyword_index.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/text_buffer.h"

namespace {

using namespace javapage;

constexpr int kKeys = 200000;
constexpr int kLookups = 20000;

std::string digits(int n) { return std::to_string(1000000 + n).substr(1); }

// The n-th word of a set; a miss has the last byte of the set's words changed, so that it has
// their first byte and length and is hashed like them.
std::string word(bool middle, int n, bool miss = false) {
  std::string text =
      middle ? "AAAAAAAA" + digits(n) + "AAAAAAAA" : digits(n) + std::string(16, 'A');
  if (miss) text.back() = 'B';
  return text;
}

KeywordTable makeTable(bool middle) {
  KeywordTable keys;
  for (int n = 0; n < kKeys; ++n) keys.emplace(word(middle, n), "blue");
  return keys;
}

const KeywordTable& table(bool middle) {
  static const KeywordTable firstSet = makeTable(false);
  static const KeywordTable middleSet = makeTable(true);
  return middle ? middleSet : firstSet;
}

void build(benchmark::State& state, bool middle) {
  const KeywordTable& keys = table(middle);
  for (auto _ : state) {
    KeywordIndex index(keys);
    benchmark::DoNotOptimize(index.longestKey());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// The keyword file as a user would write it: one group of all the words, then the settings.
void load(benchmark::State& state, bool middle) {
  std::string text = "1 blue";
  for (int n = 0; n < kKeys; ++n) text += ' ' + word(middle, n);
  text += " END c: green t: black b: white s: maroon n: purple l: yes\n";
  for (auto _ : state) {
    TextReadBuf file;
    file.attach(text);
    KeywordTable keys;
    HighlightSettings settings;
    readKeywords(file, keys, settings);
    KeywordIndex index(keys);
    benchmark::DoNotOptimize(index.longestKey());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// Words one after another with a blank between, as a source holds them, then the padding that
// a source block has after its end: find() may read past a word's end.
struct SourceWords {
  std::string text;
  std::vector<std::string_view> words;

  explicit SourceWords(const std::vector<std::string>& list) {
    for (const std::string& word : list) text += word + ' ';
    text.append(64, ' ');
    std::size_t at = 0;
    for (const std::string& word : list) {
      words.emplace_back(text.data() + at, word.size());
      at += word.size() + 1;
    }
  }
};

// Spread over the table, so that the lookups do not all find the same slots in the cache.
void lookUp(benchmark::State& state, bool middle, bool miss) {
  const KeywordIndex index(table(middle));
  std::vector<std::string> list;
  for (int n = 0; n < kLookups; ++n) list.push_back(word(middle, n * (kKeys / kLookups), miss));
  const SourceWords words(list);
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::string_view text : words.words) found += index.find(text) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

// The reserved words and literals of Java, each a key, and the class name of the source.
const char* const kJavaKeys[] = {"abstract",   "boolean",      "break",    "class",    "else",
                                 "extends",    "final",        "for",      "if",       "import",
                                 "int",        "new",          "public",   "return",   "static",
                                 "void",       "while",        "true",     "false",    "null",
                                 "assert",     "byte",         "case",     "catch",    "char",
                                 "const",      "continue",     "default",  "do",       "double",
                                 "enum",       "finally",      "float",    "goto",     "implements",
                                 "instanceof", "interface",    "long",     "native",   "package",
                                 "private",    "protected",    "short",    "strictfp", "super",
                                 "switch",     "synchronized", "this",     "throw",    "throws",
                                 "transient",  "try",          "volatile", "_",        "WordCount"};

// Keys as code uses them, the most frequent most often.
const char* const kJavaHits[] = {"public",  "static", "final", "int",          "return",   "void",
                                 "if",      "new",    "this",  "private",      "else",     "for",
                                 "null",    "class",  "while", "true",         "false",    "import",
                                 "boolean", "case",   "throw", "synchronized", "WordCount"};
// Identifiers with a key's first byte and length: past the filter, no key.
const char* const kJavaNearMisses[] = {
    "count",    "result", "node",  "list",   "name",   "type",   "first", "next",
    "builder",  "string", "line",  "text",   "left",   "parent", "child", "element",
    "total",    "start",  "begin", "source", "target", "reader", "width", "state",
    "callback", "server", "id",    "table",  "cache",  "stack",  "tree",  "edge"};
// The words of the synthetic file: five of them keys, three near misses, seven turned away.
const char* const kJavaMix[] = {"value",  "count",  "index", "result", "buffer",
                                "node",   "entry",  "key",   "size",   "offset",
                                "public", "static", "int",   "return", "final"};

KeywordTable javaTable() {
  KeywordTable keys;
  for (const char* key : kJavaKeys) keys.emplace(key, "blue");
  return keys;
}

constexpr int kJavaLookups = 4096;

// kJavaLookups words drawn from a list in a fixed pseudo-random order.
template <std::size_t N>
SourceWords javaWords(const char* const (&list)[N]) {
  std::vector<std::string> drawn;
  std::uint64_t state = 12345;
  for (int n = 0; n < kJavaLookups; ++n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    drawn.emplace_back(list[(state >> 33) % N]);
  }
  return SourceWords(drawn);
}

template <std::size_t N>
void lookUpJava(benchmark::State& state, const char* const (&list)[N]) {
  const KeywordIndex index(javaTable());
  const SourceWords words = javaWords(list);
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::string_view word : words.words) found += index.find(word) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kJavaLookups);
}

BENCHMARK_CAPTURE(build, first, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(build, middle, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, first, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, middle, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lookUp, first_hits, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUp, middle_hits, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUp, first_misses, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUp, middle_misses, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpJava, hits, kJavaHits)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpJava, near_misses, kJavaNearMisses)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpJava, mix, kJavaMix)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
