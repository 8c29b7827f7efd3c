#include "driver/run.h"

#include <string>
#include <utility>

#include "config/keyword_file.h"
#include "driver/file_ends.h"
#include "driver/file_names.h"
#include "driver/run_conversion.h"
#include "driver/run_report.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/os.h"

namespace javapage {

namespace {

// Each name is one word of input, as formatted extraction reads it; a name not read stays
// empty. What follows the second word on its line is discarded. A name longer than any the
// system opens is refused as soon as it is, so that endless input cannot take the memory:
// false, after the reason on standard error.
bool askForNames(Console& console, std::string& sourceName, std::string& pageName) {
  console.out << "Enter the .java file name: ";
  console.out.flush();
  if (console.in.readWord(sourceName, os::kMaxNameBytes) == ConsoleInput::Word::tooLong) {
    console.err << "The .java file name is too long.\n";
    return false;
  }
  console.out << "Enter the .html file name: ";
  console.out.flush();
  if (console.in.readWord(pageName, os::kMaxNameBytes) == ConsoleInput::Word::tooLong) {
    console.err << "The .html file name is too long.\n";
    return false;
  }
  discardRestOfLine(console.in);
  sourceName = os::nameFromInput(std::move(sourceName));
  pageName = os::nameFromInput(std::move(pageName));
  return true;
}

// False when a name typed is refused.
bool takeNames(int argc, const char* const* argv, Console& console, std::string& sourceName,
               std::string& pageName) {
  switch (argc) {
    case 1:
      return askForNames(console, sourceName, pageName);
    case 2:
      sourceName = argv[1];
      pageName = pageNameFor(sourceName);
      break;
    case 3:
      sourceName = argv[1];
      pageName = argv[2];
      break;
    default:  // three or more arguments, or none at all: none is used
      break;
  }
  return true;
}

bool runSequence(int argc, const char* const* argv, Console& console) {
  std::string sourceName;
  std::string pageName;
  KeywordTable keywords;
  loadKeywordFile(keywords, highlightSettings, console);
  if (!takeNames(argc, argv, console, sourceName, pageName)) return false;
  FileEnds ends;
  return runConversion(sourceName, pageName, keywords, highlightSettings, conversionStats, ends,
                       console);
}

}  // namespace

int run(int argc, const char* const* argv, Console& console) {
  const bool converted = withinMemory(console, [&] { return runSequence(argc, argv, console); });
  if (!converted) reportFailure(console);
  waitForEnter(console);
  return converted ? 0 : 1;
}

}  // namespace javapage
