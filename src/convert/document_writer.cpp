#include "convert/document_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "convert/line_cursor.h"
#include "convert/page_line.h"
#include "convert/page_markup.h"
#include "convert/utf8.h"

namespace javapage {

namespace {

// The acute accent of Latin-1 and Windows-1252. Outside a UTF-8 character it is written as an
// entity, so that it shows as ´ whatever character set the browser takes the page to be in.
constexpr unsigned char kAcuteAccent = 0xB4;
constexpr std::uint64_t kTabStop = 4;
constexpr std::size_t kLineNumberWidth = 4;

void put(std::streambuf& page, std::string_view text) {
  page.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

// The prefix of a numbered line: start, the text colour's font tag, then the number
// right-aligned in a field of four (a longer number takes the room it needs). It is kept as
// text and counted up in place, so that a line's number costs a few stores, not a conversion.
class LineNumberPrefix {
 public:
  explicit LineNumberPrefix(std::string_view start)
      : text_(std::string(start) + std::string(kLineNumberWidth, ' ') + ": </font>"),
        fieldStart_(start.size()),
        digitsEnd_(fieldStart_ + kLineNumberWidth) {}

  // From 0, which shows as blanks only, to the next number.
  void countUp() {
    std::size_t at = digitsEnd_;
    while (at > fieldStart_ && text_[at - 1] == '9') text_[--at] = '0';
    if (at == fieldStart_) {  // the nines filled the field: it grows by one place
      text_.insert(fieldStart_, 1, '1');
      ++digitsEnd_;
    } else if (text_[at - 1] == ' ') {
      text_[at - 1] = '1';
    } else {
      ++text_[at - 1];
    }
  }

  std::string_view text() const { return text_; }

 private:
  std::string text_;
  std::size_t fieldStart_;
  std::size_t digitsEnd_;
};

// The bytes the writer translates itself, before the highlighter sees any byte.
constexpr ByteSet kTranslated = byteSetOf([](unsigned char byte) {
  return byte == '\t' || byte == '&' || byte == '<' || byte == '>' || byte >= 0x80;
});

// The bytes that go to the page as they are, in code and in a string or comment: every byte
// but the translated ones, the double quote, the line feed and those the highlighter may
// want there.
struct PlainBytes {
  ByteSet inCode{};
  ByteSet inText{};
};

PlainBytes plainBytes(const SyntaxHighlighter* highlighter) {
  auto writtenAsItIs = [](unsigned char byte) {
    return !kTranslated[byte] && byte != '"' && byte != '\n';
  };
  if (!highlighter) return {byteSetOf(writtenAsItIs), byteSetOf(writtenAsItIs)};
  return {byteSetOf([&](unsigned char byte) {
            return writtenAsItIs(byte) && !SyntaxHighlighter::handles(byte);
          }),
          byteSetOf([&](unsigned char byte) {
            return writtenAsItIs(byte) && !SyntaxHighlighter::handlesInText(byte);
          })};
}

// A byte that is not part of a well-formed UTF-8 character: written as it is, but for the acute
// accent.
void putLoneByte(PageLine& page, unsigned char byte) {
  if (byte == kAcuteAccent) {
    page.put("&acute;");
  } else {
    page.put(static_cast<char>(byte));
  }
}

// Writes the byte from 0x80 up that the line has reached, and the rest of the UTF-8 character
// it starts, and returns how many bytes it took. A well-formed character becomes a character
// reference, or stays as its bytes where it has none. Any other byte goes out on its own. The
// first byte that breaks a character off is given back: it is no continuation of the lead,
// so it may start anything.
std::uint64_t putNonAscii(unsigned char lead, LineCursor& cursor, PageLine& page) {
  const int size = utf8::sizeFor(lead);
  unsigned char bytes[4] = {lead};
  int taken = 1;
  while (taken < size) {
    const int c = cursor.take();
    if (c == LineCursor::kEndOfLine) break;
    const auto byte = static_cast<unsigned char>(c);
    if (taken == 1 ? !utf8::fitsAfterLead(lead, byte) : !utf8::isContinuation(byte)) {
      cursor.giveBack();
      break;
    }
    bytes[taken++] = byte;
  }
  if (size > 0 && taken == size) {
    const char32_t codePoint = utf8::decode(bytes, size);
    if (writtenAsReference(codePoint)) {
      char reference[kLongestCharacterReference];
      page.put(std::string_view(
          reference,
          static_cast<std::size_t>(characterReference(codePoint, reference) - reference)));
    } else {
      page.put(
          std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    }
    return static_cast<std::uint64_t>(size);
  }
  for (int i = 0; i < taken; ++i) putLoneByte(page, bytes[i]);
  return static_cast<std::uint64_t>(taken);
}

// Writes one source line and returns its width in columns. Runs of plain bytes, which neither
// this table nor the highlighter changes, are copied at once; in a string or comment, where
// the highlighter leaves words alone, the runs take in the words.
std::uint64_t convertLine(LineCursor& cursor, PageLine& page, SyntaxHighlighter* highlighter,
                          const PlainBytes& plain) {
  std::uint64_t column = 0;
  for (;;) {
    bool inText = highlighter && !highlighter->inCode();
    std::string_view run = cursor.takeWhile(inText ? plain.inText : plain.inCode);
    if (!run.empty()) {
      page.put(run);
      column += run.size();
    }
    int c = cursor.take();
    if (c == LineCursor::kEndOfLine) break;
    auto byte = static_cast<unsigned char>(c);
    if (!kTranslated[byte]) {
      ++column;
      if (highlighter && highlighter->handleByte(byte, cursor, page, column)) continue;
      if (byte == '"') {
        page.put("&quot;");
      } else {
        page.put(static_cast<char>(byte));
      }
      continue;
    }
    switch (byte) {
      case '\t': {
        std::uint64_t blanks = kTabStop - column % kTabStop;
        page.put(std::string_view("    ", static_cast<std::size_t>(blanks)));
        column += blanks;
        continue;
      }
      case '&':
        page.put("&amp;");
        break;
      case '<':
        page.put("&lt;");
        break;
      case '>':
        page.put("&gt;");
        break;
      default:  // from 0x80 up
        column += putNonAscii(byte, cursor, page);
        continue;
    }
    ++column;
  }
  return column;
}

// The page's name, as the title shows it: a well-formed UTF-8 character becomes a character
// reference, as on the page, and every other byte stays as it is.
void putTitle(std::streambuf& page, std::string_view name) {
  while (!name.empty()) {
    const int size = utf8::sizeAt(name);
    const char32_t codePoint =
        size > 0 ? utf8::decode(reinterpret_cast<const unsigned char*>(name.data()), size) : 0;
    if (size == 0 || !writtenAsReference(codePoint)) {
      const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
      put(page, name.substr(0, bytes));
      name.remove_prefix(bytes);
      continue;
    }
    char reference[kLongestCharacterReference];
    put(page, std::string_view(
                  reference,
                  static_cast<std::size_t>(characterReference(codePoint, reference) - reference)));
    name.remove_prefix(static_cast<std::size_t>(size));
  }
}

}  // namespace

void writePage(std::istream& source, std::ostream& page, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               SyntaxHighlighter* highlighter, std::size_t blockSize) {
  std::streambuf& in = *source.rdbuf();
  std::streambuf& out = *page.rdbuf();
  put(out, "<html>\n<head>\n<title>");
  putTitle(out, pageName);
  put(out, "</title>\n</head>\n<body bgcolor = \"");
  put(out, settings.backgroundColor);
  put(out, "\" text = \"");
  put(out, settings.textColor);
  put(out, "\">\n<pre>");

  const PlainBytes plain = plainBytes(highlighter);
  LineNumberPrefix lineNumberPrefix("<font color=\"" + settings.textColor + "\">");
  SourceReader reader(in, blockSize);
  PageLine line(out);
  while (!reader.atEnd()) {
    std::uint64_t lineNumber = ++stats.lineCount;
    lineNumberPrefix.countUp();
    LineCursor cursor(reader);
    if (cursor.take() != LineCursor::kEndOfLine) {
      cursor.giveBack();
      if (settings.showLineNumbers) line.put(lineNumberPrefix.text());
    }
    if (highlighter) highlighter->beginLine();
    std::uint64_t column = convertLine(cursor, line, highlighter, plain);
    if (highlighter) highlighter->endLine(line);
    line.end();
    if (column > static_cast<std::uint64_t>(kLongLineLimit)) {
      stats.longLines.push_back(
          {static_cast<std::int64_t>(lineNumber), static_cast<std::int64_t>(column)});
    }
    stats.characterCount += column;
  }

  put(out, "\n</pre>\n</body>\n</html>");
  page.flush();
}

}  // namespace javapage
