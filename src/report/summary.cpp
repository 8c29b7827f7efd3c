/*
 * Prints a source's character and line counts and then its long lines, or one sentence when it has
 * none. The entries arrive through the list's visit, which calls back once for each, and its
 * result is passed on as the function's own.
 */
#include "report/summary.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace javapage {

bool printSummary(const std::string& sourceName, ConsoleOutput& out, const ConversionStats& stats) {
  out << "\n=== Summary information for file \"" << sourceName << "\" ===\n";
  out << "Number of characters: " << stats.characterCount << '\n';
  out.flush();
  out << "Number of lines: " << stats.lineCount << '\n';
  out.flush();
  if (stats.longLines->empty()) {
    out << "All lines had " << kLongLineLimit << " or fewer characters.\n";
    return true;
  }
  out << "The following " << (stats.longLines->size() == 1 ? "line is" : "lines are")
      << " longer than " << kLongLineLimit << " characters:\n";
  // One piece per line: a source of many long lines makes millions of them.
  return stats.longLines->visit([&out](const LongLine& line) {
    constexpr std::string_view kStart = "\tLine number ";
    constexpr std::string_view kMiddle = ": ";
    constexpr std::string_view kEnd = " characters.\n";
    // Room for both numbers at their longest: an unsigned 64-bit value has at most 20 digits, so
    // to_chars fits and its error code is not looked at.
    char text[kStart.size() + 20 + kMiddle.size() + 20 + kEnd.size()];
    char* next = std::copy(kStart.begin(), kStart.end(), text);
    next = std::to_chars(next, next + 20, line.lineNumber).ptr;
    next = std::copy(kMiddle.begin(), kMiddle.end(), next);
    next = std::to_chars(next, next + 20, line.length).ptr;
    next = std::copy(kEnd.begin(), kEnd.end(), next);
    out << std::string_view(text, static_cast<std::size_t>(next - text));
  });
}

}  // namespace javapage
