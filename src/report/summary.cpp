#include "report/summary.h"

namespace javapage {

void printSummary(const std::string& sourceName, std::ostream& out, const ConversionStats& stats) {
  out << "\n=== Summary information for file \"" << sourceName << "\" ===\n";
  out << "Number of characters: " << stats.characterCount << '\n';
  out.flush();
  out << "Number of lines: " << stats.lineCount << '\n';
  out.flush();
  if (stats.longLines.empty()) {
    out << "All lines had " << kLongLineLimit << " or fewer characters.\n";
    return;
  }
  out << "The following " << (stats.longLines.size() == 1 ? "line is" : "lines are")
      << " longer than " << kLongLineLimit << " characters:\n";
  stats.longLines.forEach([&out](const LongLine& line) {
    out << "\tLine number " << line.lineNumber << ": " << line.length << " characters.\n";
  });
}

}  // namespace javapage
