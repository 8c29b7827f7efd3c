// Turns a Java source into the HTML page, one line at a time, and gathers its statistics.
#pragma once

#include <string>

#include "convert/byte_classes.h"
#include "convert/keyword_index.h"
#include "convert/page_additions.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "platform/line_sink.h"
#include "platform/text_blocks.h"

namespace javapage {

// Reads source to its end and writes the whole page, flushing it after every line, coloured by
// a highlighter that looks its words up in keywords. Without keywords the page is complete and
// escaped, only without colour. Adds to stats; never resets them. Looks at neither side's
// state: a failed page only loses the writes. classify finds what each block holds; every
// classifier gives the same page.
void writePage(TextBlocks& source, LineSink& page, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               const KeywordIndex* keywords, ClassifyBlock classify = classifierForThisMachine());

// The same page with additions, put in as it is written: without them it is the page above.
void writePage(TextBlocks& source, LineSink& page, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               const KeywordIndex* keywords, const PageAdditions& additions,
               ClassifyBlock classify = classifierForThisMachine());

}  // namespace javapage
