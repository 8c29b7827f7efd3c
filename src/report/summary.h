// The summary printed after a conversion: size of the source and its long lines.
#pragma once

#include <string>

#include "javapage/conversion_stats.h"
#include "platform/console.h"

namespace javapage {

// Writes the summary of stats for the source sourceName to out. The two count lines are
// flushed; the rest reaches the console with the next flush. False when the list of long lines
// could not be had whole: those that could are listed.
bool printSummary(const std::string& sourceName, ConsoleOutput& out, const ConversionStats& stats);

}  // namespace javapage
