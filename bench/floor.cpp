// The least any converter of the page can do: read the source line by line and write every
// line, ended by CR LF as the page's text mode ends it, with one write call, as the page's
// flush after every line makes javapage do. Called like javapage:
//
//   floor SOURCE PAGE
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
    (void)std::fprintf(stderr, "usage: %s SOURCE PAGE\n", argv[0]);
    return 2;
  }
  int source = os::openForReading(argv[1]);
  if (source == os::kNoFile) {
    (void)std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  int page = os::openForWriting(argv[2]);
  if (page == os::kNoFile) {
    (void)std::fprintf(stderr, "cannot create %s\n", argv[2]);
    return 1;
  }

  std::vector<char> buffer(std::size_t{64} * 1024);
  std::string line;
  bool ok = true;
  long n = 0;
  while (ok && (n = os::readSome(source, buffer.data(), buffer.size())) > 0) {
    const char* in = buffer.data();
    const char* const end = in + n;
    while (in < end) {
      const char* lf =
          static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(end - in)));
      if (!lf) {
        line.append(in, end);
        break;
      }
      line.append(in, lf);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line += "\r\n";
      ok = os::writeAll(page, line.data(), line.size());
      line.clear();
      in = lf + 1;
    }
  }
  if (ok && !line.empty()) {
    line += "\r\n";
    ok = os::writeAll(page, line.data(), line.size());
  }
  bool closed = os::closeFile(page);
  os::closeFile(source);
  return ok && closed ? 0 : 1;
}
