// Runs the document writer on text in memory and splits the page it writes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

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

// The block sizes a table runs at: small enough that blocks end inside words, comment marks,
// entities' bytes and UTF-8 characters (1 to 7), a block of more than one chunk, and the
// program's own.
inline constexpr std::size_t kBlockSizes[] = {1, 2, 3, 4, 5, 6, 7, 65, kWholeBlocks};

// One way to run a table: a classifier of this build at a block size.
struct Way {
  Classifier classifier;
  std::size_t blockSize;
};

inline std::ostream& operator<<(std::ostream& os, const Way& way) {
  return os << way.classifier.name << ", blocks of " << way.blockSize;
}

// Every classifier this build runs at every block size of kBlockSizes.
inline std::vector<Way> everyWay() {
  std::vector<Way> ways;
  for (const Classifier& classifier : classifiersOfThisBuild()) {
    for (std::size_t blockSize : kBlockSizes) ways.push_back({classifier, blockSize});
  }
  return ways;
}

inline Converted convert(const std::string& source, const HighlightSettings& settings,
                         const KeywordTable* keywords, const Way& way,
                         const std::string& pageName = "Page.html") {
  return convert(source, settings, keywords, pageName, way.blockSize, way.classifier.classify);
}

}  // namespace javapage::testing_support
