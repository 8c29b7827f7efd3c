#include "convert/document_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "convert/escaped_bytes.h"
#include "convert/line_reader.h"
#include "convert/page_additions.h"
#include "convert/page_line.h"
#include "convert/page_markup.h"
#include "convert/syntax_highlighter.h"
#include "platform/utf8.h"

namespace javapage {

namespace {

constexpr std::size_t kLineNumberWidth = 4;

// Without a highlighter, where a string would stop: a backslash then goes out as it is.
constexpr Events kNoColour = &ChunkClasses::inText;

using Outcome = HighlightOutcome;

static_assert(kBlanks.size >= LineReader::kTabStop, "a tab's blanks are the first of kBlanks");

// The prefix of a numbered line: the text colour's font tag, then the number right-aligned in
// a field of four (a longer number takes the places it needs), then ": </font>". It is kept as
// text and counted up in place, so that a line's number costs a few stores, not a conversion.
class LineNumberPrefix {
 public:
  explicit LineNumberPrefix(const std::string& textColor)
      : fieldStart_(fontStart(textColor).size()), digitsEnd_(fieldStart_ + kLineNumberWidth) {
    setText(fontStart(textColor) + std::string(kLineNumberWidth - 1, ' ') + "1" +
            std::string(kLineNumberEnd));
  }

  // From 1 to the next number. Nine lines in ten only the last digit moves.
  [[gnu::always_inline]] void countUp() {
    char& last = text_.data()[digitsEnd_ - 1];
    if (last >= '0' && last < '9') {
      ++last;
    } else {
      carry();
    }
  }

  const PaddedText& text() const { return text_; }

 private:
  void carry() {
    char* text = text_.data();
    std::size_t at = digitsEnd_;
    while (at > fieldStart_ && text[at - 1] == '9') text[--at] = '0';
    if (at == fieldStart_) {  // the nines filled the field: it grows by one place
      std::string grown(text_.text());
      grown.insert(fieldStart_, 1, '1');
      setText(grown);
      ++digitsEnd_;
    } else if (text[at - 1] == ' ') {
      text[at - 1] = '1';
    } else {
      ++text[at - 1];
    }
  }

  void setText(std::string_view text) { text_ = PaddedText(text); }

  std::size_t fieldStart_;  // where the digits' field starts, after the font tag
  std::size_t digitsEnd_;
  PaddedText text_;
};

// A byte from 0x80 up that is not part of a well-formed UTF-8 character: written as it is, but
// for the acute accent.
[[gnu::always_inline]] inline void putLoneByte(LineReader& line, PageLine& page) {
  const char* at = line.next();
  if (static_cast<unsigned char>(*at) == kAcuteAccent) page.replace(at, at + 1, kAcute);
  line.advance(1);
}

// The byte from 0x80 up at line.next(): a well-formed UTF-8 character becomes a character
// reference, or stays as its bytes where it has none; any other byte goes out on its own, and
// the next byte is looked at afresh.
[[gnu::always_inline]] inline Outcome putNonAscii(LineReader& line, PageLine& page) {
  const char* at = line.next();
  const auto lead = static_cast<unsigned char>(*at);
  const int size = utf8::sizeFor(lead);
  unsigned char bytes[4] = {lead};
  for (int i = 1; i < size; ++i) {
    const int next = line.peek(static_cast<std::size_t>(i));
    if (next == LineReader::kNotYet) return Outcome::needMore;
    const auto byte = static_cast<unsigned char>(next);
    if (next < 0 || !utf8::fitsAt(lead, i, byte)) {
      putLoneByte(line, page);
      return Outcome::handled;
    }
    bytes[i] = byte;
  }
  if (size == 0) {
    putLoneByte(line, page);
    return Outcome::handled;
  }
  const char32_t codePoint = utf8::decode(bytes, size);
  if (writtenAsReference(codePoint)) page.replace(at, at + size, characterReference(codePoint));
  line.advance(static_cast<std::size_t>(size));
  return Outcome::handled;
}

// The writer's cases for a byte the line reader stopped at: one for each escape of the table
// but the line feed, where the line ends before, and the bytes offered to the highlighter,
// among them the double quote, the one entity that goes in only where the highlighter declines
// it. The dispatch is a switch on the byte, which compiles to compares that need no load of the
// table before them (a lookup of the escape first took more instructions on real code; so did a
// case of the double quote's own), and its cases are checked against the table below, byte by
// byte.
template <class Cases>
[[gnu::always_inline]] constexpr auto dispatchEvent(unsigned char byte, Cases& cases) {
  switch (byte) {
    case '\t':
      return cases.tab();
    case '&':
    case '<':
    case '>':
      return cases.entity();
    default:
      if (byte >= 0x80) return cases.nonAscii();
      return cases.offered(byte == '"');
  }
}

// The escape each case writes.
struct EscapeOfCase {
  static constexpr Escape tab() { return Escape::tab; }
  static constexpr Escape entity() { return Escape::entity; }
  static constexpr Escape nonAscii() { return Escape::nonAscii; }
  static constexpr Escape offered(bool quoteEntity) {
    return quoteEntity ? Escape::entity : Escape::none;
  }
};

static_assert(
    [] {
      EscapeOfCase cases;
      for (std::size_t byte = 0; byte < 256; ++byte) {
        const Escape escape = kEscapeOf[byte];
        if (escape != Escape::lineFeed &&
            dispatchEvent(static_cast<unsigned char>(byte), cases) != escape) {
          return false;
        }
      }
      return true;
    }(),
    "dispatchEvent has a case for each byte the table escapes, and none for any other");

// The byte at line.next(), one the line reader stopped at: one the page escapes, or one the
// highlighter asked for.
template <bool kColour, class Highlighter>
[[gnu::always_inline]] inline Outcome putEvent(unsigned char byte, LineReader& line, PageLine& page,
                                               Highlighter* highlighter) {
  struct Cases {
    [[gnu::always_inline]] Outcome tab() {
      page.replace(at, at + 1, kBlanks, line.advanceTab());
      return Outcome::handled;
    }
    [[gnu::always_inline]] Outcome entity() {
      page.replace(at, at + 1, kEscapedBytes[byte].entity);
      line.advance(1);
      return Outcome::handled;
    }
    [[gnu::always_inline]] Outcome nonAscii() { return putNonAscii(line, page); }
    // quoteEntity: the byte is the double quote, whose entity goes in where the highlighter
    // declines it.
    [[gnu::always_inline]] Outcome offered(bool quoteEntity) {
      if constexpr (kColour) {
        const Outcome outcome = highlighter->handleByte(byte, line, page);
        if (outcome != Outcome::declined) return outcome;
      }
      if (quoteEntity) page.replace(at, at + 1, kQuoteEntity);
      line.advance(1);
      return Outcome::handled;
    }

    unsigned char byte;
    LineReader& line;
    PageLine& page;
    Highlighter* highlighter;
    const char* at;
  };
  Cases cases{byte, line, page, highlighter, line.next()};
  return dispatchEvent(byte, cases);
}

// Writes the line from line.next() on, up to its end. The bytes between the ones the reader
// stops at go to the page as they are.
template <bool kColour, class Highlighter>
[[gnu::always_inline]] inline void convertLine(LineReader& line, PageLine& page,
                                               Highlighter* highlighter) {
  const char* at = line.nextEvent(kColour ? highlighter->events() : kNoColour);
  for (;;) {
    line.advanceTo(at);
    if (at != line.blockEnd()) [[likely]] {
      const auto byte = static_cast<unsigned char>(*at);
      if (byte == '\n') return;
      if constexpr (kColour) {
        // The commonest first: the words up to the next byte the reader stops at, which it
        // often knows then.
        if (Highlighter::startsWord(byte)) {
          const Outcome outcome = highlighter->words(line, page);
          if (outcome == Outcome::atStop) {
            at = line.next();
            continue;
          }
          if (outcome == Outcome::handled) {
            at = line.nextEvent(highlighter->events());
            continue;
          }
        } else if (putEvent<kColour>(byte, line, page, highlighter) == Outcome::handled) {
          at = line.nextEvent(highlighter->events());
          continue;
        }
      } else if (putEvent<kColour>(byte, line, page, highlighter) == Outcome::handled) {
        at = line.nextEvent(kNoColour);
        continue;
      }
    } else if (line.ended()) {
      return;  // the text ends, and with it its last line
    }
    // The line goes on in the next block, which starts with what is not taken yet.
    page.putPlainTo(line.next());
    line.readOn();
    page.startPlain(line.next());
    at = line.nextEvent(kColour ? highlighter->events() : kNoColour);
  }
}

// The anchor of a line, <a id="L<n>"> with the line's number, its tag held with the padding
// that markup has. For a numbered line the tag links to the line too, and the line's number is
// the link's text; on any other line the element is empty. The three places of the number are
// counted up in place: only a carry out of the last digit writes the tags anew.
class LineAnchor {
 public:
  LineAnchor() { write(1); }

  // From 1 to the next number.
  [[gnu::always_inline]] void countUp() {
    ++number_;
    if (bytes_[lastDigits_[0]] == '9') return write(number_);
    for (const std::size_t at : lastDigits_) ++bytes_[at];
  }

  std::string_view linkTag() const { return {bytes_.data(), linkSize_}; }
  std::string_view emptyElement() const { return {bytes_.data() + linkSize_, emptySize_}; }

 private:
  void write(std::uint64_t number) {
    char digits[24];
    const char* digitsEnd = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    const std::string_view n(digits, static_cast<std::size_t>(digitsEnd - digits));
    std::size_t at = 0;
    std::size_t field = 0;
    auto put = [&](std::string_view text) {
      std::memcpy(bytes_.data() + at, text.data(), text.size());
      at += text.size();
    };
    auto putNumber = [&] {
      put(n);
      lastDigits_[field++] = at - 1;
    };
    put("<a id=\"L");
    putNumber();
    put("\" href=\"#L");
    putNumber();
    put("\">");
    linkSize_ = at;
    put("<a id=\"L");
    putNumber();
    put("\"></a>");
    emptySize_ = at - linkSize_;
  }

  std::uint64_t number_ = 1;
  // Two tags of at most 60 bytes each, and the padding after the second.
  std::array<char, 128 + kMarkupPadding> bytes_{};
  std::array<std::size_t, 3> lastDigits_{};
  std::size_t linkSize_ = 0;
  std::size_t emptySize_ = 0;
};

// Every line of the source; with a highlighter when kColour is set, and with an anchor on
// every line when kAnchors is.
template <bool kColour, bool kAnchors, class Highlighter>
[[gnu::always_inline]] inline void writeLines(LineReader& line, PageLine& page,
                                              Highlighter* highlighter,
                                              const HighlightSettings& settings,
                                              ConversionStats& stats) {
  LineNumberPrefix lineNumberPrefix(settings.textColor);
  [[maybe_unused]] LineAnchor anchor;
  const bool showLineNumbers = settings.showLineNumbers;
  std::uint64_t lines = 0;
  std::uint64_t characters = 0;
  while (line.startLine()) {
    ++lines;
    if constexpr (kAnchors) {
      if (showLineNumbers && !line.lineIsEmpty()) {
        page.putFirst(anchor.linkTag());
        page.putFirst(lineNumberPrefix.text());
        page.putFirst(kLinkEnd);
      } else {
        page.putFirst(anchor.emptyElement());
      }
    } else {
      if (showLineNumbers && !line.lineIsEmpty()) page.putFirst(lineNumberPrefix.text());
    }
    page.startPlain(line.next());
    // Counted up once the prefix is written, for the next line: a prefix read in 16-byte moves
    // right after one of its bytes was stored would wait for the store.
    lineNumberPrefix.countUp();
    if constexpr (kAnchors) anchor.countUp();
    if constexpr (kColour) highlighter->beginLine();
    convertLine<kColour>(line, page, highlighter);
    if constexpr (kColour) highlighter->endLine(line, page);
    page.endLine(line.next());
    const std::uint64_t width = line.endLine();
    if (width > static_cast<std::uint64_t>(kLongLineLimit)) [[unlikely]] {
      stats.longLines->append(
          {static_cast<std::int64_t>(stats.lineCount + lines), static_cast<std::int64_t>(width)});
    }
    characters += width;
  }
  stats.lineCount += lines;
  stats.characterCount += characters;
}

// The page's name, as the title shows it: a well-formed UTF-8 character becomes a character
// reference, as on the page, a line feed the page's line end, and every other byte stays as it
// is.
void putTitle(PageLine& page, std::string_view name) {
  while (!name.empty()) {
    if (name.front() == '\n') {
      page.newLine();
      name.remove_prefix(1);
      continue;
    }
    const int size = utf8::sizeAt(name);
    const char32_t codePoint =
        size > 0 ? utf8::decode(reinterpret_cast<const unsigned char*>(name.data()), size) : 0;
    if (size > 0 && writtenAsReference(codePoint)) {
      const ShortMarkup reference = characterReference(codePoint);
      page.putText(reference.text());
      name.remove_prefix(static_cast<std::size_t>(size));
    } else {
      const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
      page.putText(name.substr(0, bytes));
      name.remove_prefix(bytes);
    }
  }
}

// Each line of lines, which end in '\n', as a line of the page.
void putLines(PageLine& page, std::string_view lines) {
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    page.putText(lines.substr(0, end));
    page.newLine();
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  }
}

void putHead(PageLine& page, const std::string& pageName, const HighlightSettings& settings,
             const PageAdditions* additions) {
  for (std::string_view line : kPageStart) {
    page.putText(line);
    page.newLine();
  }
  if (additions != nullptr) putLines(page, additions->headLines);
  page.putText(kTitleStart);
  putTitle(page, pageName);
  page.putText(kTitleEnd);
  page.newLine();
  page.putText(kHeadEnd);
  page.newLine();
  page.putText(kBodyStart);
  page.putText(settings.backgroundColor);
  page.putText(kBodyTextColor);
  page.putText(settings.textColor);
  page.putText(kBodyStartEnd);
  page.newLine();
  if (additions != nullptr && !additions->beforeText.empty()) {
    page.putText(additions->beforeText);
    page.newLine();
  }
  page.putText(kPreStart);
}

// The page's end follows the last line's own line end, after one more.
void putTail(PageLine& page) {
  for (std::string_view line : kPageEnd) {
    page.newLine();
    page.putText(line);
  }
  page.flush();
}

template <bool kAnchors, class Highlighter>
void writeWhole(TextBlocks& source, LineSink& sink, const std::string& pageName,
                const HighlightSettings& settings, ConversionStats& stats,
                const KeywordIndex* keywords, const PageAdditions* additions,
                ClassifyBlock classify) {
  // Everything the loop below uses lives here and never leaves: the compiler may keep it all in
  // registers, whatever the stores of the page's bytes might otherwise alias.
  PageLine page(sink);
  putHead(page, pageName, settings, additions);
  BlockScanner scanner(classify);
  LineReader line(source, scanner);
  if (keywords) {
    Highlighter highlighter(*keywords, settings, additions != nullptr ? additions->links : nullptr);
    writeLines<true, kAnchors>(line, page, &highlighter, settings, stats);
  } else {
    writeLines<false, kAnchors, Highlighter>(line, page, nullptr, settings, stats);
  }
  putTail(page);
}

}  // namespace

void writePage(TextBlocks& source, LineSink& sink, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               const KeywordIndex* keywords, ClassifyBlock classify) {
  writeWhole<false, SyntaxHighlighter>(source, sink, pageName, settings, stats, keywords, nullptr,
                                       classify);
}

void writePage(TextBlocks& source, LineSink& sink, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               const KeywordIndex* keywords, const PageAdditions& additions,
               ClassifyBlock classify) {
  // Four loops, each compiled for what it carries, so that javapage's own has nothing more.
  if (additions.anchors) {
    if (additions.links != nullptr && keywords != nullptr) {
      writeWhole<true, BasicSyntaxHighlighter<true>>(source, sink, pageName, settings, stats,
                                                     keywords, &additions, classify);
    } else {
      writeWhole<true, SyntaxHighlighter>(source, sink, pageName, settings, stats, keywords,
                                          &additions, classify);
    }
  } else if (additions.links != nullptr && keywords != nullptr) {
    writeWhole<false, BasicSyntaxHighlighter<true>>(source, sink, pageName, settings, stats,
                                                    keywords, &additions, classify);
  } else {
    writeWhole<false, SyntaxHighlighter>(source, sink, pageName, settings, stats, keywords,
                                         &additions, classify);
  }
}

}  // namespace javapage
