// The page line being written, straight into the room the page's sink hands out. Bytes of the
// source that go to the page as they are not copied piece by piece: the runs that follow one
// another in the source are copied as one, when something else must be written or the line
// ends. The page line keeps its own copy of the room, handed back to the sink at its calls,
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
  // Between the construction and the last end() or flush(), nothing else writes to the sink.
  explicit PageLine(LineSink& sink) : sink_(sink), next_(sink.next), end_(sink.end) {}
  PageLine(const PageLine&) = delete;
  PageLine& operator=(const PageLine&) = delete;

  // Source bytes that go to the page unchanged. They must stay where they are, and readable
  // for kMarkupPadding bytes after end, until copyOut().
  void copy(const char* begin, const char* end) {
    if (begin != copyEnd_) {
      copyOut();
      copyBegin_ = begin;
    }
    copyEnd_ = end;
  }

  // Copies the source bytes waiting to go: before the source's block is left.
  [[gnu::always_inline]] void copyOut() {
    if (copyBegin_ != copyEnd_) {
      putFixed(copyBegin_, static_cast<std::size_t>(copyEnd_ - copyBegin_));
    }
    copyBegin_ = copyEnd_ = nullptr;
  }

  void put(const ShortMarkup& markup) { put(markup.bytes.data(), markup.size); }
  void put(const ShortMarkup& markup, std::size_t size) { put(markup.bytes.data(), size); }
  void put(const PaddedText& markup) { putPadded(markup.text()); }
  // Markup held with kMarkupPadding readable bytes after it.
  void putPadded(std::string_view markup) { put(markup.data(), markup.size()); }

  // Text without padding after it.
  void putText(std::string_view text) {
    copyOut();
    putSlowly(text.data(), text.size());
  }

  // A line feed inside markup, without the flush that ends a page line.
  void newLine() {
    copyOut();
    sink_.next = next_;
    sink_.newLine();
    takeRoom();
  }

  // Ends the line: the line end, and the line goes on at once.
  void end() {
    copyOut();
    sink_.next = next_;
    sink_.endLine();
    takeRoom();
  }

  // Hands on what has been written, without ending a line.
  void flush() {
    copyOut();
    sink_.next = next_;
    sink_.flush();
    takeRoom();
  }

 private:
  void takeRoom() {
    next_ = sink_.next;
    end_ = sink_.end;
  }

  [[gnu::always_inline]] void put(const char* bytes, std::size_t size) {
    copyOut();
    putFixed(bytes, size);
  }

  // Most pieces are a few bytes long: up to 64 of them are copied with moves of 16 bytes, which
  // may read up to 15 bytes past their end, into the padding, and write as far past it, into
  // the sink's spare bytes.
  [[gnu::always_inline]] void putFixed(const char* bytes, std::size_t size) {
    char* next = next_;
    if (size > 64 || size > static_cast<std::size_t>(end_ - next)) return putSlowly(bytes, size);
    std::memcpy(next, bytes, 16);
    if (size > 16) {
      std::memcpy(next + 16, bytes + 16, 16);
      if (size > 32) {
        std::memcpy(next + 32, bytes + 32, 16);
        if (size > 48) std::memcpy(next + 48, bytes + 48, 16);
      }
    }
    next_ = next + size;
  }

  // Whatever the room: what does not fit goes in after the full room has been written.
  void putSlowly(const char* bytes, std::size_t size) {
    while (size > static_cast<std::size_t>(end_ - next_)) {
      const auto fits = static_cast<std::size_t>(end_ - next_);
      if (fits > 0) std::memcpy(next_, bytes, fits);
      bytes += fits;
      size -= fits;
      sink_.next = end_;
      sink_.writeFullRoom();
      takeRoom();
    }
    if (size > 0) std::memcpy(next_, bytes, size);
    next_ += size;
  }

  LineSink& sink_;
  char* next_;  // the room, as the sink handed it out
  char* end_;
  const char* copyBegin_ = nullptr;  // the source bytes waiting to be copied
  const char* copyEnd_ = nullptr;
};

}  // namespace javapage
