// The two records the whole process shares, defined here in the driver, which runs their
// writers and readers in turn: loadKeywordFile fills the settings, the conversion reads them
// and fills the statistics, the summary reads those.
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
