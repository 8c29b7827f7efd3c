#include "driver/open_files.h"

#include "driver/file_names.h"
#include "platform/os.h"

namespace javapage {

namespace {

// Each name the system resolves the page's name to counts, so a link or another spelling cannot
// reach a source.
bool namesAJavaSource(const std::string& name) {
  for (const std::string& opened : os::namesAsOpened(name)) {
    if (endsInJava(opened)) return true;
  }
  return false;
}

}  // namespace

bool openFiles(TextInputFile& source, TextOutputFile& page, std::string& sourceName,
               std::string& pageName, ConsoleOutput& err) {
  completeName(sourceName, kSourceExtension);
  completeName(pageName, kPageExtension);
  source.open(sourceName);
  if (source.fail()) {
    err << "The .java file could not be opened.\n";
    return false;
  }
  // Opening the page empties it: it must not be the source.
  if (source.isSameFileAs(pageName)) {
    err << "The .html file is the same as the .java file.\n";
    return false;
  }
  if (namesAJavaSource(pageName)) {
    err << kJavaPageNameRefused;
    return false;
  }
  page.open(pageName);
  if (page.fail()) {
    err << "The .html file could not be opened.\n";
    return false;
  }
  return true;
}

}  // namespace javapage
