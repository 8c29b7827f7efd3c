#include "convert/convert_to_html.h"

#include "convert/document_writer.h"
#include "convert/syntax_highlighter.h"
#include "javapage/highlight_settings.h"

namespace javapage {

ConversionStats conversionStats;

void convertToHtml(TextInputFile& source, TextOutputFile& page, const std::string& pageName,
                   const KeywordTable& keywords) {
  SyntaxHighlighter highlighter(keywords, highlightSettings);
  writePage(source.blocks(), page.lines(), pageName, highlightSettings, conversionStats,
            &highlighter);
  page.close();
  source.close();
}

}  // namespace javapage
