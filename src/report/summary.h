// The summary printed after a conversion: size of the source and its long lines.
#pragma once

#include <ostream>
#include <string>

#include "javapage/conversion_stats.h"

namespace javapage {

// Writes the summary of stats for the source sourceName to out. The two count lines are
// flushed; the rest reaches the console with the next flush. False when the list of long lines
// could not be had whole: those that could are listed.
bool printSummary(const std::string& sourceName, std::ostream& out, const ConversionStats& stats);

}  // namespace javapage
