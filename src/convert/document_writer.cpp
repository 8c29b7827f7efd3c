#include "convert/document_writer.h"

#include <optional>
#include <string_view>

#include "convert/line_reader.h"
#include "convert/page_line.h"
#include "convert/page_markup.h"
#include "convert/syntax_highlighter.h"
#include "convert/utf8.h"

namespace javapage {

namespace {

constexpr std::uint64_t kTabStop = 4;
constexpr std::size_t kLineNumberWidth = 4;

// Without a highlighter only line feeds and escapes need looking at.
constexpr Events kNoColour = &ChunkClasses::escapes;

using Outcome = SyntaxHighlighter::Outcome;

// The prefix of a numbered line: the text colour's font tag, then the number right-aligned in
// a field of four (a longer number takes the room it needs), then ": </font>". It is kept as
// text and counted up in place, so that a line's number costs a few stores, not a conversion.
class LineNumberPrefix {
 public:
  explicit LineNumberPrefix(const std::string& textColor)
      : start_(fontStart(textColor)), digitsEnd_(start_.size() + kLineNumberWidth) {
    setText(start_ + std::string(kLineNumberWidth, ' ') + ": </font>");
  }

  // From 0, which shows as blanks only, to the next number.
  void countUp() {
    char* text = text_.data();
    std::size_t at = digitsEnd_;
    while (at > start_.size() && text[at - 1] == '9') text[--at] = '0';
    if (at == start_.size()) {  // the nines filled the field: it grows by one place
      std::string grown(text_.text());
      grown.insert(start_.size(), 1, '1');
      setText(grown);
      ++digitsEnd_;
    } else if (text[at - 1] == ' ') {
      text[at - 1] = '1';
    } else {
      ++text[at - 1];
    }
  }

  const PaddedText& text() const { return text_; }

 private:
  void setText(std::string_view text) { text_ = PaddedText(text); }

  std::string start_;
  std::size_t digitsEnd_;
  PaddedText text_;
};

// A byte from 0x80 up that is not part of a well-formed UTF-8 character: written as it is, but
// for the acute accent.
void putLoneByte(LineReader& line, PageLine& page) {
  if (static_cast<unsigned char>(*line.next()) == kAcuteAccent) {
    page.put(kAcute);
  } else {
    page.copy(line.next(), line.next() + 1);
  }
  line.take(1);
}

// The byte from 0x80 up at line.next(): a well-formed UTF-8 character becomes a character
// reference, or stays as its bytes where it has none; any other byte goes out on its own, and
// the next byte is looked at afresh.
Outcome putNonAscii(LineReader& line, PageLine& page) {
  const auto lead = static_cast<unsigned char>(*line.next());
  const int size = utf8::sizeFor(lead);
  unsigned char bytes[4] = {lead};
  for (int i = 1; i < size; ++i) {
    const int next = line.peek(static_cast<std::size_t>(i));
    if (next == LineReader::kNotYet) return Outcome::needMore;
    const auto byte = static_cast<unsigned char>(next);
    if (next < 0 || !(i == 1 ? utf8::fitsAfterLead(lead, byte) : utf8::isContinuation(byte))) {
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
  if (writtenAsReference(codePoint)) {
    page.put(characterReference(codePoint));
  } else {
    page.copy(line.next(), line.next() + size);
  }
  line.take(static_cast<std::size_t>(size));
  return Outcome::handled;
}

// The byte at line.next(), one the line reader stopped at: an escape, or one the highlighter
// asked for.
Outcome putEvent(unsigned char byte, LineReader& line, PageLine& page,
                 SyntaxHighlighter* highlighter) {
  switch (byte) {
    case '\t': {
      const std::uint64_t blanks = kTabStop - line.column() % kTabStop;
      page.put(kBlanks, static_cast<std::size_t>(blanks));
      line.takeTab(blanks);
      return Outcome::handled;
    }
    case '&':
      page.put(kAmpersand);
      break;
    case '<':
      page.put(kLessThan);
      break;
    case '>':
      page.put(kGreaterThan);
      break;
    default:
      if (byte >= 0x80) return putNonAscii(line, page);
      if (highlighter) {
        const Outcome outcome = highlighter->handleByte(byte, line, page);
        if (outcome != Outcome::declined) return outcome;
      }
      if (byte == '"') {
        page.put(kQuote);
      } else {
        page.copy(line.next(), line.next() + 1);
      }
      break;
  }
  line.take(1);
  return Outcome::handled;
}

// Writes the line from line.next() on, up to its end. The bytes between the ones the reader
// stops at go to the page as they are.
void convertLine(LineReader& line, PageLine& page, SyntaxHighlighter* highlighter) {
  for (;;) {
    const char* at = line.nextEvent(highlighter ? highlighter->events() : kNoColour);
    page.copy(line.next(), at);
    line.takeTo(at);
    if (at != line.blockEnd()) [[likely]] {
      const auto byte = static_cast<unsigned char>(*at);
      if (byte == '\n') return;
      // The commonest first: a word, which only a highlighter in code stops at.
      const Outcome outcome = SyntaxHighlighter::startsWord(byte)
                                  ? highlighter->word(line, page)
                                  : putEvent(byte, line, page, highlighter);
      if (outcome == Outcome::handled) continue;
    } else if (line.ended()) {
      return;  // the text ends, and with it its last line
    }
    // The line goes on in the next block, which starts with what is not taken yet.
    page.copyOut();
    line.readOn();
  }
}

// The page's name, as the title shows it: a well-formed UTF-8 character becomes a character
// reference, as on the page, and every other byte stays as it is.
void putTitle(PageLine& page, std::string_view name) {
  while (!name.empty()) {
    const int size = utf8::sizeAt(name);
    const char32_t codePoint =
        size > 0 ? utf8::decode(reinterpret_cast<const unsigned char*>(name.data()), size) : 0;
    if (size > 0 && writtenAsReference(codePoint)) {
      page.put(characterReference(codePoint));
      name.remove_prefix(static_cast<std::size_t>(size));
    } else {
      const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
      page.putText(name.substr(0, bytes));
      name.remove_prefix(bytes);
    }
  }
}

void putHead(PageLine& page, const std::string& pageName, const HighlightSettings& settings) {
  page.putText("<html>");
  page.newLine();
  page.putText("<head>");
  page.newLine();
  page.putText("<title>");
  putTitle(page, pageName);
  page.putText("</title>");
  page.newLine();
  page.putText("</head>");
  page.newLine();
  page.putText("<body bgcolor = \"");
  page.putText(settings.backgroundColor);
  page.putText("\" text = \"");
  page.putText(settings.textColor);
  page.putText("\">");
  page.newLine();
  page.putText("<pre>");
}

void putTail(PageLine& page) {
  page.newLine();
  page.putText("</pre>");
  page.newLine();
  page.putText("</body>");
  page.newLine();
  page.putText("</html>");
  page.flush();
}

}  // namespace

void writePage(TextBlocks& source, LineSink& sink, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               const KeywordIndex* keywords, ClassifyBlock classify) {
  // Everything the loop below uses lives here and never leaves: the compiler may keep it all in
  // registers, whatever the stores of the page's bytes might otherwise alias.
  PageLine page(sink);
  putHead(page, pageName, settings);
  LineNumberPrefix lineNumberPrefix(settings.textColor);
  std::optional<SyntaxHighlighter> colours;
  if (keywords) colours.emplace(*keywords, settings);
  SyntaxHighlighter* highlighter = colours ? &*colours : nullptr;
  BlockClasses classes;
  LineReader line(source, classes, classify);
  std::uint64_t lines = 0;
  std::uint64_t characters = 0;
  while (line.startLine()) {
    const std::uint64_t lineNumber = stats.lineCount + ++lines;
    lineNumberPrefix.countUp();
    if (settings.showLineNumbers && !line.lineIsEmpty()) page.put(lineNumberPrefix.text());
    if (highlighter) highlighter->beginLine();
    convertLine(line, page, highlighter);
    if (highlighter) highlighter->endLine(page);
    page.end();
    const std::uint64_t width = line.endLine();
    if (width > static_cast<std::uint64_t>(kLongLineLimit)) {
      stats.longLines->append(
          {static_cast<std::int64_t>(lineNumber), static_cast<std::int64_t>(width)});
    }
    characters += width;
  }
  stats.lineCount += lines;
  stats.characterCount += characters;
  putTail(page);
}

}  // namespace javapage
