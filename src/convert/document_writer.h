// Turns a Java source into the HTML page, one line at a time, and gathers its statistics.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "convert/line_cursor.h"
#include "convert/syntax_highlighter.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"

namespace javapage {

// Reads source to its end and writes the whole page, flushing it after every line. Without a
// highlighter the page is complete and escaped, only without colour. Adds to stats; never
// resets them. Looks at neither stream's state: a failed page only loses the writes. The
// source is read blockSize bytes at a time; tests make blocks small to split lines.
void writePage(std::istream& source, std::ostream& page, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               SyntaxHighlighter* highlighter, std::size_t blockSize = SourceReader::kBlockSize);

}  // namespace javapage
