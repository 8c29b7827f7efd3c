#include "driver/run_report.h"

#include "report/summary.h"

namespace javapage {

bool reportConversion(Console& console, const std::string& pageName, const std::string& sourceName,
                      const ConversionStats& stats) {
  console.out << "File conversion complete.\n";
  console.out << "Output saved as " << pageName << '\n';
  console.out.flush();
  if (printSummary(sourceName, console.out, stats)) return true;
  console.err << "The list of long lines could not be read back.\n";
  return false;
}

void reportFailure(Console& console) { console.err << "There was a problem. Closing program.\n"; }

void reportOutOfMemory(Console& console) { console.err << "Not enough memory.\n"; }

}  // namespace javapage
