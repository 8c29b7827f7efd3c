// The page line being written. The writer and the highlighter put its pieces here with plain
// inline copies, and the line goes on to the page's stream buffer whole, in one call, when it
// ends: that call is where the text layer turns its line feed into CR LF, on the way into the
// buffer that the flush after the line then writes with one write. A line longer than this
// buffer goes on in pieces as the buffer fills, so memory stays bounded whatever the line.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string_view>

namespace javapage {

class PageLine {
 public:
  static constexpr std::size_t kSize = std::size_t{16} * 1024;

  explicit PageLine(std::streambuf& page)
      : page_(page),
        bytes_(std::make_unique_for_overwrite<char[]>(kSize)),
        next_(bytes_.get()),
        end_(bytes_.get() + kSize) {}
  PageLine(const PageLine&) = delete;
  PageLine& operator=(const PageLine&) = delete;

  void put(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(end_ - next_)) {
      handOn();
      if (text.size() > kSize) {  // larger than the whole buffer: it goes on as it is
        page_.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        return;
      }
    }
    copyBytes(next_, text.data(), text.size());
    next_ += text.size();
  }

  void put(char c) {
    if (next_ == end_) handOn();
    *next_++ = c;
  }

  // Gives everything put so far to the page's stream buffer.
  void handOn() {
    char* begin = bytes_.get();
    if (next_ != begin) page_.sputn(begin, static_cast<std::streamsize>(next_ - begin));
    next_ = begin;
  }

 private:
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
  std::unique_ptr<char[]> bytes_;
  char* next_;
  char* end_;
};

}  // namespace javapage
