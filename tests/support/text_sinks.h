// Where tests write text the way the program does: into a sink of lines as the page's writer
// fills one, and into standard output over memory.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/line_sink.h"
#include "platform/text_buffer.h"

namespace javapage::testing_support {

// Puts text into sink through the spans it lends, each line feed a line end inside the sink
// (Flush::lineFeed), and then hands everything on (Flush::all).
inline void putText(LineSink& sink, std::string_view text) {
  LineSink::Span span = sink.span();
  for (const char c : text) {
    if (c == '\n') {
      span = sink.flush(span.begin, LineSink::Flush::lineFeed);
      continue;
    }
    if (span.begin == span.end) span = sink.flush(span.begin, LineSink::Flush::fullSpan);
    *span.begin++ = c;
  }
  sink.flush(span.begin, LineSink::Flush::all);
}

// Standard output's text of its own, appended to memory at every flush, CR LF and all, as the
// console over memory has it.
class MemoryConsoleOutput : public ConsoleOutput {
 public:
  explicit MemoryConsoleOutput(std::string& memory)
      : ConsoleOutput(kTextBufferSize, nullptr, false) {
    buffer().attach(memory);
  }
};

}  // namespace javapage::testing_support
