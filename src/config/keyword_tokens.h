// The keyword file's text as a stream of white-space separated tokens, read the way
// formatted extraction reads them: one failure state, after which every read takes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace javapage {

class KeywordTokens {
 public:
  explicit KeywordTokens(std::string_view text) : text_(text) {}

  // The next token into token; false, with token unchanged, once no token is left.
  bool next(std::string& token);

  // A signed decimal 32-bit integer: an optional sign and digits, stopping at the first byte
  // that cannot continue it, so the rest of the token is read next. False, with value
  // unchanged, when there are no digits or the number is out of range.
  bool nextInt(int& value);

  bool failed() const { return failed_; }

 private:
  void skipSpace();

  std::string_view text_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace javapage
