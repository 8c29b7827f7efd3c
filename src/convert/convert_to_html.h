// The run's conversion, from the opened source file to the opened page file.
#pragma once

#include <string>

#include "javapage/keyword_table.h"
#include "platform/text_file.h"

namespace javapage {

// Writes the coloured page with the process-wide settings into the process-wide statistics,
// then closes both files. page.fail() afterwards tells whether the page was written whole,
// source.readFailed() whether the source was read to its end. Once a write of the page has
// failed, the rest of the source is not read.
void convertToHtml(TextInputFile& source, TextOutputFile& page, const std::string& pageName,
                   const KeywordTable& keywords);

}  // namespace javapage
