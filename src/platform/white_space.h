// The white space that separates the words a prompt reads and the keyword file's tokens: that of
// formatted extraction in the classic locale. Every other byte, above 127 too, is part of a word.
#pragma once

#include <cstdint>

namespace javapage {

// One shift and test: a word may be as long as the text.
constexpr bool isSpace(char c) {
  constexpr std::uint64_t kSpaces = std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
                                    std::uint64_t{1} << '\n' | std::uint64_t{1} << '\v' |
                                    std::uint64_t{1} << '\f' | std::uint64_t{1} << '\r';
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && (kSpaces >> byte & 1) != 0;
}

}  // namespace javapage
