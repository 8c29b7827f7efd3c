// The two records the console program's process shares, defined here in the driver, whose run
// (src/driver/run.cpp) alone hands them to their writers and readers, in turn: loadKeywordFile
// fills the settings, the conversion reads them and fills the statistics, the summary reads
// those. Every other run has records of its own.
#include <memory>

#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "report/spilling_long_lines.h"

namespace javapage {

HighlightSettings highlightSettings;

// The program's long lines go to the list that keeps most of them in a temporary file, so that
// the summary of a source with millions of them still fits in a little memory.
ConversionStats conversionStats{
    .lineCount = 0, .characterCount = 0, .longLines = std::make_unique<SpillingLongLines>()};

}  // namespace javapage
