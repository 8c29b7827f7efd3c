// The conversion's position within the current source line. It reads the source as it goes,
// so no line is ever held whole, and it can give back the one byte it last gave.
#pragma once

#include <streambuf>

namespace javapage {

class LineCursor {
 public:
  static constexpr int kEndOfLine = -1;

  explicit LineCursor(std::streambuf& source) : source_(source) {}

  // The next byte of the line (0 to 255), or kEndOfLine once the line feed that ends the line,
  // or the end of the source, is reached. The line feed itself is consumed.
  int take() {
    if (givenBack_) {
      givenBack_ = false;
      return last_;
    }
    if (last_ == kEndOfLine && atEnd_) return kEndOfLine;
    int c = source_.sbumpc();
    if (c == std::streambuf::traits_type::eof() || c == '\n') {
      atEnd_ = true;
      last_ = kEndOfLine;
    } else {
      last_ = static_cast<unsigned char>(c);
    }
    return last_;
  }

  // Makes the next take() give the last byte again; does nothing after kEndOfLine.
  void giveBack() {
    if (last_ != kEndOfLine) givenBack_ = true;
  }

 private:
  std::streambuf& source_;
  int last_ = kEndOfLine;
  bool givenBack_ = false;
  bool atEnd_ = false;
};

}  // namespace javapage
