// What both floor programs do: open an input and an output through the program's own file
// layer, so that they open, read and write files as javapage does, and copy the input line by
// line with one write call per line, as the flush after every page line makes javapage do.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"

namespace javapage::bench {

// Called as `program INPUT OUTPUT` (usage names the two). Reads INPUT in blocks and hands
// every line to writeLine(output, line), its line feed included where it has one: straight
// from the block, or from a copy when it runs over a block's end. Returns the exit code: 0
// when every write and the close of the output succeeded.
template <typename WriteLine>
int copyLines(int argc, char** argv, const char* usage, WriteLine writeLine) {
  if (argc != 3) {
    (void)std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    return 2;
  }
  int input = os::openForReading(argv[1]);
  if (input == os::kNoFile) {
    (void)std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  bool created = false;
  int output = os::openForWriting(argv[2], created);
  if (output == os::kNoFile || !os::emptyFile(output)) {
    (void)std::fprintf(stderr, "cannot create %s\n", argv[2]);
    return 1;
  }

  std::vector<char> buffer(std::size_t{64} * 1024);
  std::string carried;  // the start of a line that the previous block did not end
  bool ok = true;
  long n = 0;
  while (ok && (n = os::readSome(input, buffer.data(), buffer.size())) > 0) {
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
        ok = writeLine(output, std::string_view(in, static_cast<std::size_t>(lf + 1 - in)));
      } else {
        carried.append(in, lf + 1);
        ok = writeLine(output, std::string_view(carried));
        carried.clear();
      }
      in = lf + 1;
    }
  }
  if (ok && !carried.empty()) ok = writeLine(output, std::string_view(carried));
  bool closed = os::closeFile(output);
  os::closeFile(input);
  return ok && closed ? 0 : 1;
}

}  // namespace javapage::bench
