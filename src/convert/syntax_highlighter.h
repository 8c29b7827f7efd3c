// Colours string literals, comments and the words of the keyword table. The document writer
// offers it every byte it does not write itself, among those the highlighter asks for.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/keyword_index.h"
#include "convert/line_reader.h"
#include "convert/page_line.h"
#include "convert/page_markup.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"

namespace javapage {

class SyntaxHighlighter {
 public:
  // What handleByte did with a byte.
  enum class Outcome {
    declined,  // nothing: the writer writes the byte
    handled,   // wrote the byte and took it, with whatever it needed of the bytes after it
    needMore,  // nothing yet: the block ends before what the byte starts can be told
  };

  SyntaxHighlighter(const KeywordTable& keywords, const HighlightSettings& settings);

  // The bytes the highlighter is to be offered, in its state: the double quote always (among
  // the writer's escapes) and a backslash that escapes; in code and block comments also the
  // comment marks; in code also a word's first letter. In a string or line comment a mark is
  // plain text whatever follows it, and words are never coloured.
  Events events() const { return events_; }

  // Starts a line: a string or line comment never continues from the line before.
  void beginLine() {
    inString_ = false;
    inComment_ = inBlockComment_;
    events_ = inBlockComment_ ? &ChunkClasses::inBlockComment : &ChunkClasses::inCode;
  }

  // Writes the byte at line.next() and what it takes of the bytes after it to complete a mark
  // or a word. Inline: it comes for most words of the source.
  Outcome handleByte(unsigned char byte, LineReader& line, PageLine& page) {
    switch (byte) {
      case '"':
        doubleQuote(line, page);
        return Outcome::handled;
      case '\\':
        return backslash(line, page);
      case '/':
        return slash(line, page);
      case '*':
        return star(line, page);
      default:
        return startsWord(byte) ? word(line, page) : Outcome::declined;
    }
  }

  // Closes a string or line comment still open at the line's end.
  void endLine(PageLine& page) {
    if (inString_ || (inComment_ && !inBlockComment_)) page.put(kFontEnd);
  }

  bool inCode() const { return !inString_ && !inComment_; }

  // A word nearly always lies whole in the block. One that reaches the block's end is read
  // whole from the next block while it may still be a key; a longer one cannot be, and goes
  // out as it comes.
  // The word that starts at line.next(), a letter or underscore.
  Outcome word(LineReader& line, PageLine& page) {
    const char* begin = line.next();
    const char* end = line.wordEnd();
    const auto size = static_cast<std::size_t>(end - begin);
    if (end == line.blockEnd() && !line.ended()) {
      if (size <= keywords_.longestKey()) return Outcome::needMore;
      line.wordGoesOn();
    } else if (const KeywordMarkup* keyword = inCode() ? keywords_.find({begin, size}) : nullptr) {
      page.putPadded(keyword->markup);
      line.takeTo(end);
      return Outcome::handled;
    }
    page.copy(begin, end);
    line.takeTo(end);
    return Outcome::handled;
  }

  // The letters and the underscore. Setting bit 5 folds A-Z onto a-z and no other byte.
  static constexpr bool startsWord(unsigned char byte) {
    const unsigned folded = byte | 0x20u;
    return (folded >= 'a' && folded <= 'z') || byte == '_';
  }

 private:
  // The events of the state the highlighter is in now.
  void stateChanged() {
    events_ = inString_ || (inComment_ && !inBlockComment_) ? &ChunkClasses::inText
              : inComment_                                  ? &ChunkClasses::inBlockComment
                                                            : &ChunkClasses::inCode;
  }

  void doubleQuote(LineReader& line, PageLine& page);
  Outcome backslash(LineReader& line, PageLine& page);
  Outcome slash(LineReader& line, PageLine& page);
  Outcome star(LineReader& line, PageLine& page);

  // The bytes a comment's or string's element opens with.
  PaddedText commentStart_;
  PaddedText stringStart_;  // the element's tag and the opening double quote
  KeywordIndex keywords_;
  bool inBlockComment_ = false;
  bool inComment_ = false;
  bool inString_ = false;
  Events events_ = &ChunkClasses::inCode;
};

}  // namespace javapage
