#include "driver/open_files.h"

#include <string_view>

#include "platform/os.h"

namespace javapage {

namespace {

void completeName(std::string& name, const char* extension) {
  if (name.find('.') == std::string::npos) name += extension;
}

// A page named like a Java source would overwrite one, most often the second of two sources
// that a shell's *.java gave. The name is taken as the system opens it, letter case aside: each
// name the system resolves it to counts, so a link or another spelling cannot reach a source.
bool endsInJava(std::string_view name) {
  constexpr std::string_view kJava = ".java";
  if (name.size() < kJava.size()) return false;
  name.remove_prefix(name.size() - kJava.size());
  for (std::size_t i = 0; i < kJava.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kJava[i]) return false;
  }
  return true;
}

bool namesAJavaSource(const std::string& name) {
  for (const std::string& opened : os::namesAsOpened(name)) {
    if (endsInJava(opened)) return true;
  }
  return false;
}

}  // namespace

bool openFiles(TextInputFile& source, TextOutputFile& page, std::string& sourceName,
               std::string& pageName, ConsoleOutput& err) {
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
  if (namesAJavaSource(pageName)) {
    err << "The .html file name must not end in .java.\n";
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
