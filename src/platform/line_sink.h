// Where the page's lines go. The sink owns a buffer and lends a writer a span of it; the
// writer fills the span from its start and holds the cursor until it calls flush(), the one
// call it makes: when the span is full and when a line ends, not for every piece it puts.
#pragma once

#include <cstddef>

namespace javapage {

class LineSink {
 public:
  // Bytes after a span's end that may be written and are then lost, so that a writer may copy
  // short pieces with moves of fixed size.
  static constexpr std::size_t kSpare = 64;

  // The part of the buffer lent to the writer, from begin to end: begin is the writer's
  // cursor, never past end.
  struct Span {
    char* begin;
    char* end;
  };

  // What flush() does once the span is filled up to filled.
  enum class Flush {
    fullSpan,  // the span is full: what is held goes on, and a fresh span comes
    lineFeed,  // a line feed at filled, inside markup: the line end goes in, nothing goes on yet
    lineEnd,   // a page line ends at filled: the line end goes in, and everything held goes on,
               // with one write when it fits the buffer
    all,       // everything held goes on now
  };

  // The span to fill first.
  virtual Span span() = 0;
  // Takes the bytes of the span up to filled, does what is asked, and lends the span to fill
  // next.
  virtual Span flush(char* filled, Flush what) = 0;

 protected:
  ~LineSink() = default;
};

}  // namespace javapage
