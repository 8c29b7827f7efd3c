// The least any converter of the page can do: read the source line by line and write every
// line, ended by CR LF as the page's text mode ends it, with one write call, as the page's
// flush after every line makes javapage do. Called like javapage:
//
//   floor SOURCE PAGE

#include <string>
#include <string_view>

#include "line_copy.h"
#include "platform/os.h"

int main(int argc, char** argv) {
  std::string line;
  // The line without its line end, then CR LF, in one write.
  auto writeWithCrLf = [&line](int page, std::string_view text) {
    if (text.ends_with('\n')) {
      text.remove_suffix(1);
      if (text.ends_with('\r')) text.remove_suffix(1);
    }
    line.assign(text);
    line += "\r\n";
    return javapage::os::writeAll(page, line.data(), line.size());
  };
  return javapage::bench::copyLines(argc, argv, "SOURCE PAGE", writeWithCrLf);
}
