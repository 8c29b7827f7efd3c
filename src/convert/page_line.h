// The page line being written, straight into the room the page's sink hands out. Bytes of the
// source that go to the page as they are not copied piece by piece: the runs that follow one
// another in the source are copied as one, when something else must be written or the line
// ends.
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
  explicit PageLine(LineSink& sink) : sink_(sink) { setRoom(sink.room()); }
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
  void copyOut() {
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
    setRoom(sink_.endLine(next_));
  }

  // Ends the line: the line end, then the flush that hands the line on at once.
  void end() {
    copyOut();
    setRoom(sink_.endLine(next_));
    setRoom(sink_.flush(next_));
  }

  // Hands on what has been written, without ending a line.
  void flush() {
    copyOut();
    setRoom(sink_.flush(next_));
  }

 private:
  void setRoom(LineSink::Room room) {
    next_ = room.next;
    end_ = room.end;
  }

  void put(const char* bytes, std::size_t size) {
    copyOut();
    putFixed(bytes, size);
  }

  // Most pieces are a few bytes long: they are copied with moves of 16 bytes, which may read
  // past their end into the padding and write past it into the sink's spare bytes.
  void putFixed(const char* bytes, std::size_t size) {
    if (size > static_cast<std::size_t>(end_ - next_)) return putSlowly(bytes, size);
    if (size <= 16) {
      std::memcpy(next_, bytes, 16);
    } else if (size <= 32) {
      std::memcpy(next_, bytes, 16);
      std::memcpy(next_ + 16, bytes + 16, 16);
    } else {
      std::memcpy(next_, bytes, size);
    }
    next_ += size;
  }

  // Whatever the room: what does not fit goes in after the full room has been written.
  void putSlowly(const char* bytes, std::size_t size) {
    while (size > static_cast<std::size_t>(end_ - next_)) {
      const auto fits = static_cast<std::size_t>(end_ - next_);
      if (fits > 0) std::memcpy(next_, bytes, fits);
      bytes += fits;
      size -= fits;
      setRoom(sink_.writeFullRoom(end_));
    }
    if (size > 0) std::memcpy(next_, bytes, size);
    next_ += size;
  }

  LineSink& sink_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  const char* copyBegin_ = nullptr;  // the source bytes waiting to be copied
  const char* copyEnd_ = nullptr;
};

}  // namespace javapage
