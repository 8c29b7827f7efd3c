// The least a converter can do once the page is known: read a finished page and write it again
// with one write call per line, as the flush after every page line makes javapage do. Lines are
// written as they stand, CR LF and all. Called like javapage:
//
//   page_floor PAGE COPY

#include <string_view>

#include "line_copy.h"
#include "platform/os.h"

int main(int argc, char** argv) {
  return javapage::bench::copyLines(argc, argv, "PAGE COPY", [](int copy, std::string_view line) {
    return javapage::os::writeAll(copy, line.data(), line.size());
  });
}
