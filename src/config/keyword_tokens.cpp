#include "config/keyword_tokens.h"

#include <cstdint>
#include <limits>

namespace javapage {

namespace {

// The white space of the classic locale; every other byte, above 127 too, is part of a token.
// One shift and test: a token may be as long as the file.
bool isSpace(char c) {
  constexpr std::uint64_t kSpaces = std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
                                    std::uint64_t{1} << '\n' | std::uint64_t{1} << '\v' |
                                    std::uint64_t{1} << '\f' | std::uint64_t{1} << '\r';
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && (kSpaces >> byte & 1) != 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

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
  bool negative = false;
  if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) {
    negative = text_[position_] == '-';
    ++position_;
  }
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                      : std::numeric_limits<int>::max();
  std::int64_t magnitude = 0;
  bool inRange = true;
  std::size_t digits = 0;
  for (; position_ < text_.size() && isDigit(text_[position_]); ++position_, ++digits) {
    if (inRange) {
      magnitude = magnitude * 10 + (text_[position_] - '0');
      inRange = magnitude <= limit;
    }
  }
  if (digits == 0 || !inRange) {
    failed_ = true;
    return false;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace javapage
