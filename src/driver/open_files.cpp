#include "driver/open_files.h"

#include <optional>
#include <string_view>

#include "driver/file_names.h"
#include "platform/os.h"

namespace javapage {

namespace {

constexpr std::string_view kSameFile = "The .html file is the same as the .java file.\n";
constexpr std::string_view kPageNotOpened = "The .html file could not be opened.\n";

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
  completeNames(sourceName, pageName);
  source.open(sourceName);
  if (source.fail()) {
    err << "The .java file could not be opened.\n";
    return false;
  }
  // Opening the page empties it: it must not be the source.
  if (source.isSameFileAs(pageName)) {
    err << kSameFile;
    return false;
  }
  if (namesAJavaSource(pageName)) {
    err << kJavaPageNameRefused;
    return false;
  }
  page.open(pageName);
  if (page.fail()) {
    err << kPageNotOpened;
    return false;
  }
  // The name may have led elsewhere by the time it was opened (a link changed meanwhile): what
  // the open reached is held to the same rules before anything is emptied or written.
  if (page.isSameFileAs(source)) {
    page.abandon();
    err << kSameFile;
    return false;
  }
  const std::optional<std::string> reached = page.reachedName();
  if (!reached || endsInJava(*reached)) {
    page.abandon();
    err << (reached ? kJavaPageNameRefused : kPageNotOpened);
    return false;
  }
  page.empty();
  if (page.fail()) {
    page.abandon();
    err << kPageNotOpened;
    return false;
  }
  return true;
}

}  // namespace javapage
