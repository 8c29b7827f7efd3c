#include "support/conversion.h"

#include "convert/syntax_highlighter.h"

namespace javapage::testing_support {

void writePageWith(std::istream& source, std::ostream& page, const std::string& pageName,
                   const HighlightSettings& settings, ConversionStats& stats,
                   const KeywordTable* keywords, std::size_t blockSize) {
  if (keywords == nullptr) {
    writePage(source, page, pageName, settings, stats, nullptr, blockSize);
    return;
  }
  SyntaxHighlighter highlighter(*keywords, settings);
  writePage(source, page, pageName, settings, stats, &highlighter, blockSize);
}

}  // namespace javapage::testing_support
