// Colours string literals, comments and the words of the keyword table. The document writer
// offers it every byte it does not handle itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/line_cursor.h"
#include "convert/page_line.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"

namespace javapage {

class SyntaxHighlighter {
 public:
  SyntaxHighlighter(const KeywordTable& keywords, const HighlightSettings& settings);

  // True for the bytes handleByte takes care of: the double quote, backslash, slash, star,
  // letters and underscore. Every other byte it declines, whatever the state.
  static bool handles(unsigned char byte) { return handlesInText(byte) || startsWord(byte); }

  // True for the bytes a word starts with: the letters and the underscore. Digits only go on
  // with a word. Setting bit 5 folds A-Z onto a-z and no other byte into them.
  static constexpr bool startsWord(unsigned char byte) {
    const unsigned folded = byte | 0x20u;
    return (folded >= 'a' && folded <= 'z') || byte == '_';
  }

  // True for the bytes that handleByte, in a string or a comment, writes as anything but
  // themselves or lets take further bytes: the double quote, backslash, slash and star.
  // There a word is plain text, written as it stands.
  static bool handlesInText(unsigned char byte) {
    return byte == '"' || byte == '\\' || byte == '/' || byte == '*';
  }

  // False inside a string or a comment.
  bool inCode() const { return !inString_ && !inComment_; }

  // Starts a line: a string or line comment never continues from the line before. Inline, as
  // endLine is: both come with every line.
  void beginLine() {
    inString_ = false;
    inComment_ = inBlockComment_;
  }

  // Writes byte, and whatever it takes from the cursor to complete a mark or a word, to the
  // page, adding one to column for every further byte it consumes. False, with nothing
  // written or taken, for a byte it does not handle.
  // Inline: it is called for most words of the source, and the call would cost more than the
  // test it makes.
  bool handleByte(unsigned char byte, LineCursor& cursor, PageLine& page, std::uint64_t& column) {
    if (startsWord(byte)) {  // the commonest case first
      word(cursor, page, column);
      return true;
    }
    switch (byte) {
      case '"':
        doubleQuote(page);
        return true;
      case '\\':
        backslash(cursor, page, column);
        return true;
      case '/':
        slash(cursor, page, column);
        return true;
      case '*':
        star(cursor, page, column);
        return true;
      default:
        return false;
    }
  }

  // Closes a string or line comment still open at the line's end.
  void endLine(PageLine& page) {
    if (inString_ || (inComment_ && !inBlockComment_)) page.put("</font>");
  }

 private:
  void doubleQuote(PageLine& page);
  void backslash(LineCursor& cursor, PageLine& page, std::uint64_t& column);
  void slash(LineCursor& cursor, PageLine& page, std::uint64_t& column);
  void star(LineCursor& cursor, PageLine& page, std::uint64_t& column);
  void word(LineCursor& cursor, PageLine& page, std::uint64_t& column);
  void putWord(PageLine& page, std::string_view word);
  void openFont(PageLine& page, const std::string& color);

  // A word of the keyword table and what the page shows for it in code: the word inside a
  // font element of its colour.
  struct Keyword {
    std::string word;
    std::string markup;
  };
  // The table's entry for the word, or null; an exact match, letter case and all.
  const Keyword* findKeyword(std::string_view word) const;
  // False for a word that no key of its first byte and its length could be: most words of a
  // source, told apart without a hash.
  bool mayBeKeyword(std::string_view word) const {
    const std::size_t lengthBit = std::min<std::size_t>(word.size(), kLongLengthBit);
    return (keyLengthsByFirstByte_[static_cast<unsigned char>(word[0])] >> lengthBit) & 1u;
  }

  const HighlightSettings& settings_;
  // The table's words by their hash, with open addressing: at most half the slots are used,
  // so a lookup nearly always costs one hash and at most one comparison. The empty word is
  // never put in and never looked up.
  std::vector<Keyword> keywordSlots_;
  std::vector<std::uint32_t> slotTags_;  // per slot: 0 when free, else the tag of its word's hash
  std::size_t slotMask_ = 0;
  std::size_t longestKeyword_ = 0;  // a longer word cannot match, so it is not collected
  // Per first byte, a bit for each length of the keys that start with it; the last bit stands
  // for every length from its own on.
  static constexpr std::size_t kLongLengthBit = 63;
  std::array<std::uint64_t, 256> keyLengthsByFirstByte_{};
  std::string word_;
  bool inBlockComment_ = false;
  bool inComment_ = false;
  bool inString_ = false;
};

}  // namespace javapage
