// A page held whole in memory, filled in place: each line end CR LF, as the text layer writes
// a page file, but no write for every line, since nothing reads the page before it is done.
#pragma once

#include <cstddef>
#include <string>

#include "platform/line_sink.h"

namespace javapage {

class PageInMemory final : public LineSink {
 public:
  // Room for size bytes of page from the start; it doubles when the page needs more.
  explicit PageInMemory(std::size_t size);

  void writeFullRoom() override { grow(); }
  void newLine() override {
    if (end - next < 2) grow();
    next[0] = '\r';
    next[1] = '\n';
    next += 2;
  }
  void endLine() override { newLine(); }
  void flush() override {}

  // The page's bytes, taken once, when the page is done: the sink takes no more.
  std::string take();

 private:
  void grow();
  void place(std::size_t written);

  std::string bytes_;  // what is written, then the room, then LineSink::kSpare
};

}  // namespace javapage
