// Runs the document writer on text in memory and splits the page it writes.
#pragma once

#include <string>

#include "convert/document_writer.h"
#include "support/conversion.h"

namespace javapage::testing_support {

struct Converted {
  std::string page;  // the whole page
  std::string body;  // between "<pre>" and the "\n\n</pre>" of its end
  ConversionStats stats;
};

inline constexpr std::size_t kWholeBlocks = 64 * 1024;

inline Converted convert(const std::string& source, const HighlightSettings& settings = {},
                         const KeywordTable* keywords = nullptr,
                         const std::string& pageName = "Page.html",
                         std::size_t blockSize = kWholeBlocks,
                         ClassifyBlock classify = classifierForThisMachine()) {
  MemoryBlocks in(source, blockSize);
  MemorySink out;
  Converted result;
  writePageWith(in, out, pageName, settings, result.stats, keywords, classify);
  result.page = out.page();
  auto start = result.page.find("<pre>") + 5;
  auto end = result.page.rfind("\n</pre>");
  result.body = result.page.substr(start, end - start);
  if (!result.body.empty()) result.body.pop_back();  // the last line's own line feed
  return result;
}

// The block sizes a table runs at besides the usual one: small enough that blocks end inside
// words, comment marks, entities' bytes and UTF-8 characters.
inline constexpr std::size_t kSmallBlockSizes[] = {1, 2, 3, 4, 5, 6, 7};

}  // namespace javapage::testing_support
