#include "config/keyword_tokens.h"

#include <charconv>
#include <system_error>

#include "platform/white_space.h"

namespace javapage {

void KeywordTokens::skipSpace() {
  while (position_ < text_.size() && isSpace(text_[position_])) ++position_;
}

bool KeywordTokens::next(std::string& token) {
  if (failed_) return false;
  skipSpace();
  std::size_t start = position_;
  while (position_ < text_.size() && !isSpace(text_[position_])) ++position_;
  if (position_ == start) {
    failed_ = true;
    return false;
  }
  token.assign(text_.substr(start, position_ - start));
  return true;
}

bool KeywordTokens::nextInt(int& value) {
  if (failed_) return false;
  skipSpace();
  // from_chars takes a minus sign and no plus sign: a plus sign is passed over unless a minus
  // sign follows, which is then no number either.
  const char* first = text_.data() + position_;
  const char* const last = text_.data() + text_.size();
  if (last - first >= 2 && first[0] == '+' && first[1] != '-') ++first;
  int number = 0;
  const std::from_chars_result read = std::from_chars(first, last, number);
  position_ = static_cast<std::size_t>(read.ptr - text_.data());
  if (read.ec != std::errc{}) {
    failed_ = true;
    return false;
  }
  value = number;
  return true;
}

}  // namespace javapage
