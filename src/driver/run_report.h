// What every run prints of its outcome, the program's and one held in memory alike.
#pragma once

#include <string>

#include "javapage/conversion_stats.h"
#include "platform/console.h"

namespace javapage {

// After a page has been written whole: "File conversion complete.", where the page went, and
// the summary of the source. False, after the error line that says so, when the summary's list
// of long lines could not be had whole; what could be had is listed.
bool reportConversion(Console& console, const std::string& pageName, const std::string& sourceName,
                      const ConversionStats& stats);

// The line that ends a run that failed, after the line that says why.
void reportFailure(Console& console);

// The line that says why when memory ran out: unwinding has freed what the run held.
void reportOutOfMemory(Console& console);

}  // namespace javapage
