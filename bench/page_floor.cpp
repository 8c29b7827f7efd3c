// The least a converter can do once the page is known: read a finished page and write it again
// with one write call per line, as the flush after every page line makes javapage do. Lines are
// written as they stand, CR LF and all, straight from the block they were read into; only a line
// that runs over the end of a block is copied. Called like javapage:
//
//   page_floor PAGE COPY
//
// It uses the same file layer as javapage, so both open, read and write files alike.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os.h"

int main(int argc, char** argv) {
  namespace os = javapage::os;
  if (argc != 3) {
    (void)std::fprintf(stderr, "usage: %s PAGE COPY\n", argv[0]);
    return 2;
  }
  int page = os::openForReading(argv[1]);
  if (page == os::kNoFile) {
    (void)std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  int copy = os::openForWriting(argv[2]);
  if (copy == os::kNoFile) {
    (void)std::fprintf(stderr, "cannot create %s\n", argv[2]);
    return 1;
  }

  std::vector<char> buffer(std::size_t{64} * 1024);
  std::string carried;  // the start of a line that the previous block did not end
  bool ok = true;
  long n = 0;
  while (ok && (n = os::readSome(page, buffer.data(), buffer.size())) > 0) {
    const char* in = buffer.data();
    const char* const end = in + n;
    while (ok && in < end) {
      const char* lf =
          static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(end - in)));
      if (!lf) {
        carried.append(in, end);
        break;
      }
      if (carried.empty()) {
        ok = os::writeAll(copy, in, static_cast<std::size_t>(lf + 1 - in));
      } else {
        carried.append(in, lf + 1);
        ok = os::writeAll(copy, carried.data(), carried.size());
        carried.clear();
      }
      in = lf + 1;
    }
  }
  if (ok && !carried.empty()) ok = os::writeAll(copy, carried.data(), carried.size());
  bool closed = os::closeFile(copy);
  os::closeFile(page);
  return ok && closed ? 0 : 1;
}
