#include "driver/run.h"

#include <new>
#include <string>
#include <utility>

#include "config/keyword_file.h"
#include "convert/convert_to_html.h"
#include "convert/keyword_index.h"
#include "driver/file_names.h"
#include "driver/open_files.h"
#include "driver/run_report.h"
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

int fail(Console& console) {
  reportFailure(console);
  waitForEnter(console);
  return 1;
}

int runSequence(int argc, const char* const* argv, Console& console) {
  std::string sourceName;
  std::string pageName;
  KeywordTable keywords;
  loadKeywordFile(keywords, console);

  TextInputFile source;
  TextOutputFile page;
  if (!takeNames(argc, argv, console, sourceName, pageName)) return fail(console);
  if (!openFiles(source, page, sourceName, pageName, console.err)) return fail(console);

  keywords.insert_or_assign(classNameFor(sourceName), highlightSettings.classNameColor);

  convertToHtml(source, page, pageName, keywords);
  // The page then holds what was read before the error, and its end.
  bool unread = source.readFailed();
  if (unread) console.err << "The .java file could not be read.\n";
  if (page.fail()) console.err << "The .html file could not be written.\n";
  if (unread || page.fail()) return fail(console);
  if (!reportConversion(console, pageName, sourceName, conversionStats)) return fail(console);
  waitForEnter(console);
  return 0;
}

}  // namespace

int run(int argc, const char* const* argv, Console& console) {
  // Unwinding has closed the files and freed what the run held, so the messages and the pause
  // need nothing more.
  try {
    return runSequence(argc, argv, console);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(console);
    return fail(console);
  } catch (const TooManyKeys&) {
    // More keys than the index holds would not fit in memory beside it either.
    reportOutOfMemory(console);
    return fail(console);
  }
}

}  // namespace javapage
