#include "convert/convert_to_html.h"

#include "convert/document_writer.h"
#include "convert/keyword_index.h"
#include "javapage/highlight_settings.h"

namespace javapage {

void convertToHtml(TextInputFile& source, TextOutputFile& page, const std::string& pageName,
                   const KeywordTable& keywords) {
  const KeywordIndex index(keywords);
  writePage(source.blocks(), page.lines(), pageName, highlightSettings, conversionStats, &index);
  page.close();
  source.close();
}

}  // namespace javapage
