#include "platform/unicode.h"

#include <string_view>

#include "platform/utf8.h"

namespace javapage::unicode {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

using utf8::append;

void append(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

// One step through UTF-8 text, by the table of well-formed byte sequences.
struct Step {
  enum Kind { kWhole, kCut, kBad };
  Kind kind;
  char32_t code;
  std::size_t length;  // kWhole: the sequence's; kCut: the bytes left; kBad: 1
};

Step step(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Step::kWhole, lead, 1};
  const int size = utf8::sizeFor(lead);
  if (size == 0) return {Step::kBad, 0, 1};
  unsigned char sequence[4] = {lead};
  for (int i = 1; i < size; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (at == bytes.size()) return {Step::kCut, 0, at};
    sequence[i] = static_cast<unsigned char>(bytes[at]);
    if (!utf8::fitsAt(lead, i, sequence[i])) return {Step::kBad, 0, 1};
  }
  return {Step::kWhole, utf8::decode(sequence, size), static_cast<std::size_t>(size)};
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

Utf8Arguments utf8Arguments(int argc, const wchar_t* const* argv) {
  Utf8Arguments arguments;
  arguments.words.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view argument = argv[i];
    arguments.words.push_back(utf8FromUtf16(std::u16string(argument.begin(), argument.end())));
  }
  for (const std::string& word : arguments.words) arguments.pointers.push_back(word.c_str());
  arguments.pointers.push_back(nullptr);
  return arguments;
}

}  // namespace javapage::unicode
