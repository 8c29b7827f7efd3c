#include "convert/convert_to_html.h"

#include "convert/document_writer.h"
#include "convert/keyword_index.h"

namespace javapage {

void convertToHtml(TextBlocks& source, LineSink& page, const std::string& pageName,
                   const KeywordTable& keywords, const HighlightSettings& settings,
                   ConversionStats& stats, const PageAdditions* additions) {
  const KeywordIndex index(keywords);
  if (additions != nullptr) {
    writePage(source, page, pageName, settings, stats, &index, *additions);
  } else {
    writePage(source, page, pageName, settings, stats, &index);
  }
}

}  // namespace javapage
