// Everything the page writes that is not a byte of the source: the character references of
// UTF-8 characters, the font tags of the colours and the page's frame. The escapes of single
// bytes are in escaped_bytes.h.
// Markup is held with padding after it, so that it can be copied with moves of fixed size.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace javapage {

// Bytes after a piece of markup that may be read: a page line copies up to 64 bytes at once.
inline constexpr std::size_t kMarkupPadding = 64;

// Markup and the padding after it.
class PaddedText {
 public:
  PaddedText() : PaddedText(std::string_view()) {}
  explicit PaddedText(std::string_view text)
      : bytes_(std::make_unique<char[]>(text.size() + kMarkupPadding)), size_(text.size()) {
    if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
  }
  std::string_view text() const { return {bytes_.get(), size_}; }
  // For text that is changed in place; its size stays.
  char* data() { return bytes_.get(); }

 private:
  std::unique_ptr<char[]> bytes_;  // value-initialised: the padding is zeros
  std::size_t size_;
};

// A short piece of markup in a fixed place of its own, padded.
struct ShortMarkup {
  std::array<char, 16> bytes;
  std::size_t size;
  constexpr std::string_view text() const { return {bytes.data(), size}; }
};

constexpr ShortMarkup shortMarkup(std::string_view text) {
  ShortMarkup markup{{}, text.size()};
  for (std::size_t i = 0; i < text.size(); ++i) markup.bytes[i] = text[i];
  return markup;
}

// Two pieces one after the other, 16 bytes at most in all.
constexpr ShortMarkup joined(const ShortMarkup& first, const ShortMarkup& second) {
  ShortMarkup markup = first;
  for (std::size_t i = 0; i < second.size; ++i) markup.bytes[markup.size++] = second.bytes[i];
  return markup;
}

// A tab's blanks: the first n bytes.
inline constexpr ShortMarkup kBlanks = shortMarkup("    ");

inline constexpr ShortMarkup kFontEnd = shortMarkup("</font>");
// The end of an ended block comment's element; the blank stays on the page after the "*/".
inline constexpr ShortMarkup kBlockCommentEnd = shortMarkup("</font> ");

// The tag that opens a colour's element: these two pieces around the colour's name.
inline constexpr std::string_view kFontStartOpen = "<font color=\"";
inline constexpr std::string_view kFontStartClose = "\">";
inline std::string fontStart(std::string_view color) {
  return std::string(kFontStartOpen) + std::string(color) + std::string(kFontStartClose);
}

// After a line's number, within the text colour's element.
inline constexpr std::string_view kLineNumberEnd = ": </font>";

// The page's frame, a line of markup a piece: the head, with the title and the body's colours
// put in between, up to the preformatted block's start, and the end after the source's lines.
inline constexpr std::string_view kPageStart[] = {"<html>", "<head>"};
inline constexpr std::string_view kTitleStart = "<title>";
inline constexpr std::string_view kTitleEnd = "</title>";
inline constexpr std::string_view kHeadEnd = "</head>";
inline constexpr std::string_view kBodyStart = "<body bgcolor = \"";
inline constexpr std::string_view kBodyTextColor = "\" text = \"";
inline constexpr std::string_view kBodyStartEnd = "\">";
inline constexpr std::string_view kPreStart = "<pre>";
inline constexpr std::string_view kPageEnd[] = {"</pre>", "</body>", "</html>"};

// Whether a character is written as a reference. U+0080 to U+009F are not: HTML maps most
// references to them onto other characters (&#x80; is the euro sign), so those invisible
// control characters stay as their bytes.
constexpr bool writtenAsReference(char32_t codePoint) { return codePoint >= 0xA0; }

// "&#x", the code point in upper-case hexadecimal without leading zeros, and ";".
constexpr ShortMarkup characterReference(char32_t codePoint) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  ShortMarkup reference{{'&', '#', 'x'}, 3};
  int shift = 20;
  while (shift > 0 && (codePoint >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) {
    reference.bytes[reference.size++] = kDigits[(codePoint >> shift) & 0xFu];
  }
  reference.bytes[reference.size++] = ';';
  return reference;
}

}  // namespace javapage
