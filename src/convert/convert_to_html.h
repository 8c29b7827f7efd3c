// The run's conversion, from the source's text to the page's lines.
#pragma once

#include <string>

#include "convert/page_additions.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/line_sink.h"
#include "platform/text_blocks.h"

namespace javapage {

// Writes the page of source into page, coloured by the words of keywords and by settings, with
// the additions when there are any, and adds the source's figures to stats. A page that fails
// only loses the writes: its owner tells.
void convertToHtml(TextBlocks& source, LineSink& page, const std::string& pageName,
                   const KeywordTable& keywords, const HighlightSettings& settings,
                   ConversionStats& stats, const PageAdditions* additions = nullptr);

}  // namespace javapage
