// Colours string literals, comments and the words of the keyword table, and with links on,
// puts a link around each word of code that links somewhere. The document writer offers it
// every byte it does not write itself, among those the highlighter asks for. Its operations are
// all inline, so that the writer's loop keeps the highlighter's state in registers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/escaped_bytes.h"
#include "convert/keyword_index.h"
#include "convert/line_reader.h"
#include "convert/page_additions.h"
#include "convert/page_line.h"
#include "convert/page_markup.h"
#include "javapage/highlight_settings.h"

namespace javapage {

// What the highlighter did with a byte.
enum class HighlightOutcome {
  declined,  // nothing: the writer writes the byte
  handled,   // wrote the byte and took it, with whatever it needed of the bytes after it
  atStop,    // as handled, and the reader is at the next byte it stops at
  needMore,  // nothing yet: the block ends before what the byte starts can be told
};

template <bool kLinks>
class BasicSyntaxHighlighter {
 public:
  using Outcome = HighlightOutcome;

  // links is used only with kLinks, and must then be given.
  BasicSyntaxHighlighter(const KeywordIndex& keywords, const HighlightSettings& settings,
                         WordLinks* links = nullptr)
      : commentStart_(fontStart(settings.commentColor)),
        stringStart_(fontStart(settings.stringColor) + std::string(kQuoteEntity.text())),
        keywords_(keywords),
        links_(links),
        longestWord_(kLinks ? std::max(keywords.longestKey(), links->longest())
                            : keywords.longestKey()) {}

  // Where the highlighter is in the source.
  enum class State : std::uint8_t { code, string, lineComment, blockComment };

  // The bytes the highlighter is to be offered in each state: the double quote always (among
  // the writer's escapes) and a backslash that escapes; in code and block comments also the
  // comment marks; in code also a word's first letter. In a string or line comment a mark is
  // plain text whatever follows it, and words are never coloured.
  static constexpr Events kEventsOf[] = {
      &ChunkClasses::inCode,          // code
      &ChunkClasses::inText,          // string
      &ChunkClasses::inText,          // lineComment
      &ChunkClasses::inBlockComment,  // blockComment
  };
  Events events() const { return kEventsOf[static_cast<std::size_t>(state_)]; }

  // Starts a line: a string or line comment never continues from the line before.
  [[gnu::always_inline]] void beginLine() {
    if (state_ != State::blockComment) state_ = State::code;
  }

  // Writes the byte at line.next() and what it takes of the bytes after it to complete a mark
  // or a word.
  [[gnu::always_inline]] Outcome handleByte(unsigned char byte, LineReader& line, PageLine& page) {
    switch (byte) {
      case '"':
        return doubleQuote(line, page);
      case '\\':
        return backslash(line);
      case '/':
        return slash(line, page);
      case '*':
        return star(line, page);
      default:
        return startsWord(byte) ? word(line, page) : Outcome::declined;
    }
  }

  // Closes a string or line comment still open at the line's end.
  [[gnu::always_inline]] void endLine(LineReader& line, PageLine& page) {
    if (state_ == State::string || state_ == State::lineComment) page.insert(line.next(), kFontEnd);
  }

  // The letters and the underscore. Setting bit 5 folds A-Z onto a-z and no other byte.
  static constexpr bool startsWord(unsigned char byte) {
    const unsigned folded = byte | 0x20u;
    return (folded >= 'a' && folded <= 'z') || byte == '_';
  }

  // The keyword index reads a few bytes past a word's end: words lie in the reader's block,
  // which has more after it.
  static_assert(TextBlocks::kPadding >= KeywordIndex::kReadsPastWord);

  // The words from line.next() on, up to the next byte the reader stops at that starts none:
  // those that lie whole in the chunk the reader looked at last at once, the others one by one.
  [[gnu::always_inline]] Outcome words(LineReader& line, PageLine& page) {
    LineReader::Words taken = LineReader::Words::toStop;
    if constexpr (kLinks) {
      taken = line.advanceOverWords(
          [&](const char* begin, std::size_t size) {
            // Both filters looked at, with no branch between them.
            return (static_cast<unsigned>(keywords_.mayBeKey(begin, size)) |
                    static_cast<unsigned>(links_->mayLink(begin, size))) != 0;
          },
          [&](const char* begin, const char* end) { putWord(begin, end, page); });
    } else {
      taken = line.advanceOverWords(
          [&](const char* begin, std::size_t size) { return keywords_.mayBeKey(begin, size); },
          [&](const char* begin, const char* end) {
            if (const KeywordMarkup* keyword =
                    keywords_.findPastFilter({begin, static_cast<std::size_t>(end - begin)})) {
              page.replace(begin, end, keyword->markup);
            }
          });
    }
    switch (taken) {
      case LineReader::Words::toStop:
        return Outcome::atStop;
      case LineReader::Words::toChunkEnd:
        return Outcome::handled;
      default:
        return word(line, page);
    }
  }

  // The word that starts at line.next(), a letter or underscore: the reader stops at one in code
  // only. It nearly always lies whole in the block. One that reaches the block's end is read
  // whole from the next block while it may still be a key or a link; a longer one cannot be,
  // and goes out as it comes: the classifier carries it on into the next block, where its bytes
  // start no word.
  [[gnu::always_inline]] Outcome word(LineReader& line, PageLine& page) {
    const char* begin = line.next();
    const char* end = line.wordEnd();
    const auto size = static_cast<std::size_t>(end - begin);
    if (end == line.blockEnd() && !line.ended()) {
      if (size <= longestWord_) return Outcome::needMore;
    } else if constexpr (kLinks) {
      putWord(begin, end, page);
    } else if (const KeywordMarkup* keyword = keywords_.find({begin, size})) {
      page.replace(begin, end, keyword->markup);
    }
    line.advanceTo(end);
    return Outcome::handled;
  }

 private:
  // A word of code with links on: the keyword's markup for a key, and around it, or around the
  // word itself, the link for a word that links somewhere.
  [[gnu::always_inline]] void putWord(const char* begin, const char* end, PageLine& page) {
    const std::string_view word(begin, static_cast<std::size_t>(end - begin));
    const std::string_view link =
        links_->mayLink(begin, word.size()) ? links_->linkStartFor(word) : std::string_view();
    if (!link.empty()) page.insert(begin, link);
    if (const KeywordMarkup* keyword = keywords_.find(word)) {
      page.replace(begin, end, keyword->markup);
    }
    if (!link.empty()) page.insert(end, kLinkEnd);
  }

  // A double quote opens a string in code and closes one in a string; in a comment it is text,
  // for the writer.
  [[gnu::always_inline]] Outcome doubleQuote(LineReader& line, PageLine& page) {
    const char* at = line.next();
    if (state_ == State::string) {
      page.replace(at, at + 1, kStringEnd);
      state_ = State::code;
    } else if (state_ == State::code) {
      page.replace(at, at + 1, stringStart_);
      state_ = State::string;
    } else {
      return Outcome::declined;
    }
    line.advance(1);
    return Outcome::handled;
  }

  // The reader stops at a backslash, slash or star only where it starts a two-byte mark with
  // the byte after it, or where it is the last byte of a block the text goes on after (the
  // BlockScanner marks it there): peek(1) is then the mark's second byte, or kNotYet.

  // An escaped double quote or backslash goes out as it is, with the backslash, in every state.
  [[gnu::always_inline]] static Outcome backslash(LineReader& line) {
    if (line.peek(1) == LineReader::kNotYet) return Outcome::needMore;
    line.advance(2);
    return Outcome::handled;
  }

  // "//" and "/*" open a comment in code; elsewhere both bytes are text all the same.
  [[gnu::always_inline]] Outcome slash(LineReader& line, PageLine& page) {
    const int next = line.peek(1);
    if (next == LineReader::kNotYet) return Outcome::needMore;
    if (state_ == State::code) {
      page.insert(line.next(), commentStart_);
      state_ = next == '*' ? State::blockComment : State::lineComment;
    }
    line.advance(2);
    return Outcome::handled;
  }

  // "*/" ends a block comment; elsewhere both bytes are text all the same.
  [[gnu::always_inline]] Outcome star(LineReader& line, PageLine& page) {
    if (line.peek(1) == LineReader::kNotYet) return Outcome::needMore;
    line.advance(2);
    if (state_ == State::blockComment) {
      // Pages have always shown one blank after an ended block comment, so it stays; no
      // element opens after it, so that the page's elements never nest deeper than two.
      page.insert(line.next(), kBlockCommentEnd);
      state_ = State::code;
    }
    return Outcome::handled;
  }

  // A string's closing double quote and the end of its element.
  static constexpr ShortMarkup kStringEnd = joined(kQuoteEntity, kFontEnd);

  // The bytes a comment's or string's element opens with.
  PaddedText commentStart_;
  PaddedText stringStart_;  // the element's tag and the opening double quote
  const KeywordIndex& keywords_;
  WordLinks* links_;
  std::size_t longestWord_;  // bytes of the longest word that may be a key or a link
  State state_ = State::code;
};

using SyntaxHighlighter = BasicSyntaxHighlighter<false>;

}  // namespace javapage
