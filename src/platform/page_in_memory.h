// A page held whole in memory, filled in place: each line end CR LF, as the text layer writes
// a page file, but no write for every line, since nothing reads the page before it is done.
#pragma once

#include <cstddef>
#include <string>

#include "platform/line_sink.h"

namespace javapage {

class PageInMemory final : public LineSink {
 public:
  // A buffer of size bytes of page from the start; it doubles when the page needs more.
  explicit PageInMemory(std::size_t size);

  Span span() override { return {next_, end_}; }
  // Nothing goes on before the page is done: a flush only makes space and puts line ends in.
  Span flush(char* filled, Flush what) override {
    next_ = filled;
    if (what == Flush::fullSpan) grow();
    if (what == Flush::lineFeed || what == Flush::lineEnd) {
      if (end_ - next_ < 2) grow();
      char* const at = next_;
      next_ = at + 2;
      at[0] = '\r';
      at[1] = '\n';
    }
    return {next_, end_};
  }

  // The page's bytes, handed over once, when the page is done: the sink holds no more.
  std::string take();

 private:
  void grow();
  void place(std::size_t written);

  std::string bytes_;  // what is written, then the free span, then LineSink::kSpare
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace javapage
