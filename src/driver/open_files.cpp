#include "driver/open_files.h"

namespace javapage {

namespace {

void completeName(std::string& name, const char* extension) {
  if (name.find('.') == std::string::npos) name += extension;
}

}  // namespace

bool openFiles(TextInputFile& source, TextOutputFile& page, std::string& sourceName,
               std::string& pageName, std::ostream& err) {
  completeName(sourceName, ".java");
  completeName(pageName, ".html");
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
  page.open(pageName);
  if (page.fail()) {
    err << "The .html file could not be opened.\n";
    return false;
  }
  return true;
}

}  // namespace javapage
