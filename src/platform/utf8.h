// Well-formed UTF-8, as Unicode's table 3-7 defines it: no overlong form, no surrogate, nothing
// above U+10FFFF. The page writes such a character as a character reference, which every
// browser reads the same whatever character set it takes the page to be in; the Windows names
// are converted to and from UTF-16 by the same table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace javapage::utf8 {

// The size of a well-formed character that starts with lead: 2 to 4 bytes, or 0 for a byte
// that starts none (ASCII, a continuation byte, C0, C1, F5 to FF).
constexpr int sizeFor(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

constexpr bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// Whether byte may follow lead. Only the second byte has a narrower range, and only after four
// leads: E0 (no overlong form), ED (no surrogate), F0 (no overlong form), F4 (up to U+10FFFF).
constexpr bool fitsAfterLead(unsigned char lead, unsigned char byte) {
  switch (lead) {
    case 0xE0:
      return byte >= 0xA0 && byte <= 0xBF;
    case 0xED:
      return byte >= 0x80 && byte <= 0x9F;
    case 0xF0:
      return byte >= 0x90 && byte <= 0xBF;
    case 0xF4:
      return byte >= 0x80 && byte <= 0x8F;
    default:
      return isContinuation(byte);
  }
}

// Whether byte may stand at place index (1 to 3) of a character that starts with lead.
constexpr bool fitsAt(unsigned char lead, int index, unsigned char byte) {
  return index == 1 ? fitsAfterLead(lead, byte) : isContinuation(byte);
}

// The code point of a well-formed character of size bytes.
constexpr char32_t decode(const unsigned char* bytes, int size) {
  char32_t codePoint = bytes[0] & (0x7Fu >> size);
  for (int i = 1; i < size; ++i) codePoint = (codePoint << 6) | (bytes[i] & 0x3Fu);
  return codePoint;
}

// The size of the well-formed character at the start of text, or 0 when none starts there.
constexpr int sizeAt(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
  const int size = sizeFor(lead);
  if (size == 0 || text.size() < static_cast<std::size_t>(size)) return 0;
  for (int i = 1; i < size; ++i) {
    if (!fitsAt(lead, i, static_cast<unsigned char>(text[static_cast<std::size_t>(i)]))) return 0;
  }
  return size;
}

// Appends code point's UTF-8 bytes to out.
inline void append(std::string& out, char32_t code) {
  auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

}  // namespace javapage::utf8
