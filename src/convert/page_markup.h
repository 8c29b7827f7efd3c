// Markup the page writes for the source's characters.
#pragma once

#include <cstddef>

namespace javapage {

// "&#x10FFFF;", the longest character reference written.
inline constexpr std::size_t kLongestCharacterReference = 10;

// Whether a character is written as a reference. U+0080 to U+009F are not: HTML maps most
// references to them onto other characters (&#x80; is the euro sign), so those invisible
// control characters stay as their bytes.
constexpr bool writtenAsReference(char32_t codePoint) { return codePoint >= 0xA0; }

// Writes "&#x", the code point in upper-case hexadecimal without leading zeros, and ";" from
// out on, and returns the end of what it wrote.
constexpr char* characterReference(char32_t codePoint, char* out) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  int shift = 20;
  while (shift > 0 && (codePoint >> shift) == 0) shift -= 4;
  *out++ = '&';
  *out++ = '#';
  *out++ = 'x';
  for (; shift >= 0; shift -= 4) *out++ = kDigits[(codePoint >> shift) & 0xFu];
  *out++ = ';';
  return out;
}

}  // namespace javapage
