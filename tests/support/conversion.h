// The document writer run with or without a highlighter, as a test or a fuzzer chooses.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "convert/document_writer.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"

namespace javapage::testing_support {

// Writes the page of source: coloured by a highlighter over keywords when they are given,
// without colour when keywords is null.
void writePageWith(std::istream& source, std::ostream& page, const std::string& pageName,
                   const HighlightSettings& settings, ConversionStats& stats,
                   const KeywordTable* keywords, std::size_t blockSize = SourceReader::kBlockSize);

}  // namespace javapage::testing_support
