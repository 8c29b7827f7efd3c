// What a source's bytes must turn into, worked out straight from the bytes and without any of
// the program's code: the text that text mode reads, the lines and their widths, the page
// without colour, and the visible text of a coloured page line. The fuzz targets and the
// hardening tests hold the program against these figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/page_frame.h"
#include "support/summary_text.h"

namespace javapage::model {

inline constexpr std::uint64_t kLongLine = 74;

// Text mode: a CR directly before an LF is dropped, every other CR kept, and the first Ctrl-Z
// ends the file.
inline std::string readAsText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1A') break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += c;
  }
  return text;
}

// The lines of a text, without their LFs; a final LF starts no further line.
inline std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every byte one column, a tab up to the next multiple of 4.
inline std::uint64_t widthOf(std::string_view line) {
  std::uint64_t column = 0;
  for (char c : line) column = c == '\t' ? column + 4 - column % 4 : column + 1;
  return column;
}

using testing_support::Figures;

inline Figures figuresOf(std::string_view text) {
  Figures figures;
  for (std::string_view line : linesOf(text)) {
    std::uint64_t width = widthOf(line);
    ++figures.lineCount;
    figures.characterCount += width;
    if (width > kLongLine) {
      figures.longLines.emplace_back(static_cast<std::int64_t>(figures.lineCount),
                                     static_cast<std::int64_t>(width));
    }
  }
  return figures;
}

// The pages' frame is the one every test holds pages against.
using testing_support::Frame;
using testing_support::kPageTail;
using testing_support::pageHead;

// The line-number prefix of a line that is not empty.
inline std::string numberPrefix(std::uint64_t number, const Frame& frame) {
  std::string digits = std::to_string(number);
  std::string prefix = "<font color=\"" + frame.text + "\">";
  if (digits.size() < 4) prefix.append(4 - digits.size(), ' ');
  return prefix + digits + ": </font>";
}

// The well-formed UTF-8 character at the start of bytes, by its bit patterns: a lead 110xxxxx,
// 1110xxxx or 11110xxx, as many bytes 10xxxxxx as it announces, and a code point that needs
// that many bytes, is no surrogate and lies below U+110000. Its size, or 0 for none.
inline std::size_t utf8CharacterAt(std::string_view bytes, std::uint32_t& codePoint) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.empty()) return 0;
  std::size_t size = 0;
  std::uint32_t smallest = 0;
  if ((byte(0) & 0xE0) == 0xC0) {
    size = 2, smallest = 0x80, codePoint = byte(0) & 0x1Fu;
  } else if ((byte(0) & 0xF0) == 0xE0) {
    size = 3, smallest = 0x800, codePoint = byte(0) & 0x0Fu;
  } else if ((byte(0) & 0xF8) == 0xF0) {
    size = 4, smallest = 0x10000, codePoint = byte(0) & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
  }
  if (codePoint < smallest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
      codePoint > 0x10FFFF) {
    return 0;
  }
  return size;
}

// "&#x" and the code point in upper-case hexadecimal, for U+00A0 and up; the bytes themselves
// below.
inline std::string characterAsShown(std::string_view bytes, std::uint32_t codePoint) {
  if (codePoint < 0xA0) return std::string(bytes);
  char reference[16];
  std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(codePoint));
  return reference;
}

// The bytes of one line as the page shows them without colour: tabs expanded, the reserved
// characters escaped, a UTF-8 character as its reference, and 0xB4 outside one as "&acute;".
class PlainText {
 public:
  // Shows the character at the start of rest, and returns how many bytes it takes.
  std::size_t add(std::string_view rest, std::string& shown) {
    char c = rest[0];
    if (c == '\t') {
      std::uint64_t blanks = 4 - column_ % 4;
      shown.append(blanks, ' ');
      column_ += blanks;
      return 1;
    }
    std::uint32_t codePoint = 0;
    if (std::size_t size = utf8CharacterAt(rest, codePoint)) {
      shown += characterAsShown(rest.substr(0, size), codePoint);
      column_ += size;
      return size;
    }
    ++column_;
    switch (c) {
      case '&':
        shown += "&amp;";
        break;
      case '<':
        shown += "&lt;";
        break;
      case '>':
        shown += "&gt;";
        break;
      case '"':
        shown += "&quot;";
        break;
      case '\xB4':
        shown += "&acute;";
        break;
      default:
        shown += c;
    }
    return 1;
  }

  // ASCII bytes written by someone else: a column each.
  void skipAscii(std::size_t count) { column_ += count; }

 private:
  std::uint64_t column_ = 0;
};

// One source line as the page shows it without colour, without its LF.
inline std::string plainLine(std::string_view line, std::uint64_t number, const Frame& frame) {
  std::string shown;
  if (frame.lineNumbers && !line.empty()) shown += numberPrefix(number, frame);
  PlainText plain;
  for (std::size_t i = 0; i < line.size();) i += plain.add(line.substr(i), shown);
  return shown;
}

inline std::string plainPage(std::string_view text, const Frame& frame) {
  std::string page = pageHead(frame);
  std::uint64_t number = 0;
  for (std::string_view line : linesOf(text)) page += plainLine(line, ++number, frame) + "\n";
  return page + kPageTail;
}

// A page line as a reader sees it: the font tags gone, the blank that the end of a block
// comment adds after its "*/" gone, and a double quote that a backslash escaped (written raw)
// shown as the entity that the plain page has for it. A coloured line and its plain line show
// the same visible text. The text colour may open an element only for the line number;
// anywhere else it shows as "<misplaced tag>". Holds for
// colour names without double quotes and a text colour that no other colour shares.
inline std::string visibleText(std::string_view line, std::string_view textColor) {
  constexpr std::string_view kOpen = "<font color=\"";
  constexpr std::string_view kClose = "</font>";
  const std::string textOpen = std::string(kOpen) + std::string(textColor) + "\">";
  const std::string commentEnd = "*/" + std::string(kClose) + " ";
  std::string shown;
  std::size_t i = 0;
  while (i < line.size()) {
    std::string_view rest = line.substr(i);
    if (rest.starts_with(commentEnd)) {
      shown += "*/";
      i += commentEnd.size();
    } else if (rest.starts_with(kClose)) {
      i += kClose.size();
    } else if (rest.starts_with(textOpen) && i != 0) {
      shown += "<misplaced tag>";
      i += textOpen.size();
    } else if (rest.starts_with(kOpen)) {
      std::size_t end = rest.find("\">", kOpen.size());
      if (end == std::string_view::npos) return shown + "<unterminated tag>";
      i += end + 2;
    } else if (line[i] == '"') {
      shown += "&quot;";
      ++i;
    } else {
      shown += line[i++];
    }
  }
  return shown;
}

struct Colours {
  std::string comment;
  std::string string;
  std::string text;
};

// The whole coloured page, from the highlighter's tables: four states (code, string, line
// comment, block comment), of which only the block comment outlives its line; the marks and
// words that move between them; and the markup each writes. Keywords maps a word to its colour.
template <class Keywords>
std::string colouredPage(std::string_view text, const Frame& frame, const Colours& colours,
                         const Keywords& keywords) {
  enum class State { code, string, lineComment, blockComment };
  auto open = [](const std::string& colour) { return "<font color=\"" + colour + "\">"; };
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto isWordByte = [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; };

  std::string page = pageHead(frame);
  State state = State::code;
  std::uint64_t number = 0;
  for (std::string_view line : linesOf(text)) {
    ++number;
    if (state != State::blockComment) state = State::code;
    if (frame.lineNumbers && !line.empty()) page += numberPrefix(number, frame);
    PlainText plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const std::size_t start = i;
      char c = line[i];
      char next = i + 1 < line.size() ? line[i + 1] : '\n';
      bool inText = state != State::code;
      if (c == '"') {
        if (state == State::code) {
          page += open(colours.string) + "&quot;";
          state = State::string;
        } else if (state == State::string) {
          page += "&quot;</font>";
          state = State::code;
        } else {
          page += "&quot;";
        }
      } else if (c == '\\') {
        page += c;
        if (next == '"' || next == '\\') page += line[++i];
      } else if (c == '/' && (next == '/' || next == '*')) {
        if (state == State::code) {
          page += open(colours.comment);
          state = next == '/' ? State::lineComment : State::blockComment;
        }
        page += c;
        page += line[++i];
      } else if (c == '*' && next == '/') {
        page += "*/";
        ++i;
        if (state == State::blockComment) {
          page += "</font> ";
          state = State::code;
        }
      } else if (isLetter(c) || c == '_') {
        std::size_t end = i + 1;
        while (end < line.size() && isWordByte(line[end])) ++end;
        std::string word(line.substr(i, end - i));
        auto entry = keywords.find(word);
        if (!inText && entry != keywords.end()) {
          page += open(entry->second) + word + "</font>";
        } else {
          page += word;
        }
        i = end - 1;
      } else {
        i += plain.add(line.substr(i), page) - 1;
        continue;
      }
      plain.skipAscii(i + 1 - start);
    }
    if (state == State::string || state == State::lineComment) page += "</font>";
    page += '\n';
  }
  return page + kPageTail;
}

}  // namespace javapage::model
