// The page line being written, straight into the span the page's sink lends. The source's
// bytes go to the page as they are unless something replaces them: the writer and the
// highlighter only say where markup replaces a token, or goes in between two bytes, and the
// plain bytes before it are copied then, in one run. A token that stays as it is costs nothing
// here. The page line holds the cursor in the span the sink lends, handed back at each flush,
// so that it never leaves the writer's function and the compiler may keep it in registers.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "convert/page_markup.h"
#include "platform/line_sink.h"

namespace javapage {

class PageLine {
 public:
  // Between the construction and the last endLine() or flush(), nothing else writes to the
  // sink.
  explicit PageLine(LineSink& sink) : sink_(sink) { lend(sink.span()); }
  PageLine(const PageLine&) = delete;
  PageLine& operator=(const PageLine&) = delete;

  // The source's bytes from from on go to the page as they are, up to the next replacement or
  // the end of the line. They must stay where they are, and be readable for 64 bytes past where
  // the next replacement starts, until then.
  void startPlain(const char* from) { plainFrom_ = from; }

  // Markup takes the place of the source's bytes from begin to end (none: it goes in before
  // begin). Markup is held with kMarkupPadding readable bytes after it.
  [[gnu::always_inline]] void replace(const char* begin, const char* end, std::string_view markup) {
    putPlainTo(begin);
    putFixed(markup.data(), markup.size());
    plainFrom_ = end;
  }
  [[gnu::always_inline]] void replace(const char* begin, const char* end,
                                      const PaddedText& markup) {
    replace(begin, end, markup.text());
  }
  // The first size bytes of a short piece of markup, with one move of 16 bytes.
  [[gnu::always_inline]] void replace(const char* begin, const char* end, const ShortMarkup& markup,
                                      std::size_t size) {
    putPlainTo(begin);
    if (size > static_cast<std::size_t>(end_ - next_)) {
      putSlowly(markup.bytes.data(), size);
    } else {
      std::memcpy(next_, markup.bytes.data(), 16);
      next_ += size;
    }
    plainFrom_ = end;
  }
  [[gnu::always_inline]] void replace(const char* begin, const char* end,
                                      const ShortMarkup& markup) {
    replace(begin, end, markup, markup.size);
  }
  template <class Markup>
  [[gnu::always_inline]] void insert(const char* at, const Markup& markup) {
    replace(at, at, markup);
  }

  // Markup before the line's first byte, which comes next: the line number's prefix.
  [[gnu::always_inline]] void putFirst(const PaddedText& markup) { putFirst(markup.text()); }
  // Markup held with kMarkupPadding readable bytes after it.
  [[gnu::always_inline]] void putFirst(std::string_view markup) {
    putFixed(markup.data(), markup.size());
  }
  [[gnu::always_inline]] void putFirst(const ShortMarkup& markup) {
    if (markup.size > static_cast<std::size_t>(end_ - next_)) {
      return putSlowly(markup.bytes.data(), markup.size);
    }
    std::memcpy(next_, markup.bytes.data(), 16);
    next_ += markup.size;
  }

  // The plain bytes up to to go now: before the source's block is left.
  [[gnu::always_inline]] void putPlainTo(const char* to) {
    putFixed(plainFrom_, static_cast<std::size_t>(to - plainFrom_));
    plainFrom_ = to;
  }

  // Ends the line at at, where its line feed or the end of the text is: the plain bytes before
  // it, the line end, and the flush that hands the line on at once.
  [[gnu::always_inline]] void endLine(const char* at) {
    putPlainTo(at);
    flushSink(LineSink::Flush::lineEnd);
  }

  // For the page's frame: text without padding after it, a line feed inside markup, and a
  // flush that ends no line.
  void putText(std::string_view text) { putSlowly(text.data(), text.size()); }
  void newLine() { flushSink(LineSink::Flush::lineFeed); }
  void flush() { flushSink(LineSink::Flush::all); }

 private:
  void lend(LineSink::Span span) {
    next_ = span.begin;
    end_ = span.end;
  }
  void flushSink(LineSink::Flush what) { lend(sink_.flush(next_, what)); }

  // Most pieces are a few bytes long: up to 64 of them are copied with four moves of 16 bytes
  // whatever their length, which read up to 64 bytes from their start, into the padding, and
  // write as many, into the sink's spare bytes. Four moves cost less than a branch on the
  // length that the processor guesses wrong.
  [[gnu::always_inline]] void putFixed(const char* bytes, std::size_t size) {
    char* next = next_;
    if (size > 64 || size > static_cast<std::size_t>(end_ - next)) return putSlowly(bytes, size);
    std::memcpy(next, bytes, 16);
    std::memcpy(next + 16, bytes + 16, 16);
    std::memcpy(next + 32, bytes + 32, 16);
    std::memcpy(next + 48, bytes + 48, 16);
    next_ = next + size;
  }

  // Whatever the span: what does not fit goes in after the full span has been flushed.
  void putSlowly(const char* bytes, std::size_t size) {
    while (size > static_cast<std::size_t>(end_ - next_)) {
      const auto fits = static_cast<std::size_t>(end_ - next_);
      if (fits > 0) std::memcpy(next_, bytes, fits);
      bytes += fits;
      size -= fits;
      next_ = end_;
      flushSink(LineSink::Flush::fullSpan);
    }
    if (size > 0) std::memcpy(next_, bytes, size);
    next_ += size;
  }

  LineSink& sink_;
  char* next_;  // the cursor in the span the sink lent
  char* end_;
  const char* plainFrom_ = nullptr;  // the first source byte not yet on the page
};

}  // namespace javapage
