#include "platform/unicode.h"

namespace javapage::unicode {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append(std::string& out, char32_t code) {
  auto put = [&](char32_t byte) { out.push_back(static_cast<char>(byte)); };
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

void append(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

// One step through UTF-8 text, by the table of well-formed byte sequences: the lead byte sets
// the length and the range of the second byte, every later byte is 80..BF.
struct Step {
  enum Kind { kWhole, kCut, kBad };
  Kind kind;
  char32_t code;
  std::size_t length;  // kWhole: the sequence's; kCut: the bytes left; kBad: 1
};

Step step(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Step::kWhole, lead, 1};
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {Step::kBad, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Step::kCut, 0, i};
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < low || byte > high) return {Step::kBad, 0, 1};
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (byte & 0x3F);
  }
  return {Step::kWhole, code, length};
}

}  // namespace

std::string utf8FromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    append(out, unit);
  }
  return out;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Step s = step(bytes);
    if (s.kind != Step::kWhole) return std::nullopt;
    append(out, s.code);
    bytes.remove_prefix(s.length);
  }
  return out;
}

bool isWellFormedUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Step s = step(bytes);
    if (s.kind != Step::kWhole) return false;
    bytes.remove_prefix(s.length);
  }
  return true;
}

std::size_t unfinishedUtf8End(std::string_view bytes) {
  // A sequence is at most 4 bytes long, so only one that starts among the last 3 can be cut.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const Step s = step(bytes.substr(bytes.size() - back));
    if (s.kind == Step::kCut) return back;
  }
  return 0;
}

std::u16string utf16Shown(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Step s = step(bytes);
    if (s.kind == Step::kWhole) {
      append(out, s.code);
      bytes.remove_prefix(s.length);
    } else {
      out.push_back(kReplacement);
      bytes.remove_prefix(s.kind == Step::kCut ? s.length : 1);
    }
  }
  return out;
}

}  // namespace javapage::unicode
