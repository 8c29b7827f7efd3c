// The page line being written. The writer and the highlighter put its pieces here with plain
// inline copies, and end() ends it with a newline and the flush, which writes the whole line
// with one write. On a page that is a text file the line is assembled in place, in the file's
// own buffer, where ending it puts CR LF after it: the bytes are copied once, and nothing scans
// them again for line feeds. On any other stream the line is assembled here and goes to the
// stream buffer in one call when it ends. A line longer than the buffer goes on in pieces as
// the buffer fills, so memory stays bounded whatever the line.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string_view>

#include "platform/text_buffer.h"

namespace javapage {

class PageLine {
 public:
  static constexpr std::size_t kSize = std::size_t{16} * 1024;

  // Between the construction and each end(), nothing else is put on the page.
  explicit PageLine(std::streambuf& page)
      : page_(page), inPlace_(dynamic_cast<TextWriteBuf*>(&page)) {
    if (inPlace_) {
      setRoom(inPlace_->room());
    } else {
      bytes_ = std::make_unique_for_overwrite<char[]>(kSize);
      setRoom({bytes_.get(), bytes_.get() + kSize});
    }
  }
  PageLine(const PageLine&) = delete;
  PageLine& operator=(const PageLine&) = delete;

  // text holds no line feed.
  void put(std::string_view text) {
    while (text.size() > static_cast<std::size_t>(end_ - next_)) {  // rarely: the room is full
      const auto fits = static_cast<std::size_t>(end_ - next_);
      std::memcpy(next_, text.data(), fits);
      next_ = end_;
      text.remove_prefix(fits);
      makeRoom();
    }
    copyBytes(next_, text.data(), text.size());
    next_ += text.size();
  }

  void put(char c) {
    if (next_ == end_) makeRoom();
    *next_++ = c;
  }

  // Ends the line with a newline and flushes the page: pubsync, the flush itself, without the
  // stream's sentry around it.
  void end() {
    if (inPlace_) {
      inPlace_->endLine(next_);
      page_.pubsync();
      setRoom(inPlace_->room());
    } else {
      put('\n');
      handOn();
      page_.pubsync();
    }
  }

 private:
  void setRoom(TextWriteBuf::Room room) {
    next_ = room.next;
    end_ = room.end;
  }

  // The room is full: written in place, the file's buffer writes what it holds; otherwise,
  // everything put so far goes to the stream buffer.
  void makeRoom() {
    if (inPlace_) {
      setRoom(inPlace_->writeFullRoom(next_));
    } else {
      handOn();
    }
  }

  void handOn() {
    char* begin = bytes_.get();
    if (next_ != begin) page_.sputn(begin, static_cast<std::streamsize>(next_ - begin));
    next_ = begin;
  }

  // Most pieces are a few bytes long: a word, a tag, a blank or two. They are copied with a
  // few moves of fixed size, which the compiler makes single loads and stores, rather than
  // through a call that first works out how to copy.
  static void copyBytes(char* to, const char* from, std::size_t size) {
    if (size > 32) {
      std::memcpy(to, from, size);
    } else if (size >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    }
  }

  std::streambuf& page_;
  TextWriteBuf* inPlace_;          // the page's own buffer, when the page is a text file
  std::unique_ptr<char[]> bytes_;  // otherwise, where the line is assembled
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace javapage
