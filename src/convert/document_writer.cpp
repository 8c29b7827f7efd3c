#include "convert/document_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "convert/line_cursor.h"
#include "convert/page_line.h"

namespace javapage {

namespace {

// The acute accent of Latin-1 and Windows-1252, written as an entity so that it shows as ´
// whatever character set the browser takes the page to be in.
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

// How many continuation bytes (0x80 to 0xBF) a UTF-8 lead byte announces; 0 for any other.
constexpr int announcedContinuations(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return 0;
}

constexpr bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The continuation bytes a UTF-8 character begun on this line may still take, after byte.
constexpr int continuationsAfter(int pending, unsigned char byte) {
  if (byte < 0x80) return 0;  // the common case: ASCII ends any character
  if (isContinuation(byte)) return pending > 0 ? pending - 1 : 0;
  return announcedContinuations(byte);
}

// The same after the bytes of run. Only the run's last four bytes can matter: a character has at
// most three continuation bytes after its lead.
int continuationsAfter(int pending, std::string_view run) {
  if (run.empty()) return pending;
  if (static_cast<unsigned char>(run.back()) < 0x80) return 0;
  std::size_t continuations = 0;
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    auto byte = static_cast<unsigned char>(*it);
    if (!isContinuation(byte)) {
      return std::max(0, announcedContinuations(byte) - static_cast<int>(continuations));
    }
    if (++continuations > 3) return 0;
  }
  return std::max(0, pending - static_cast<int>(continuations));
}

// The bytes the writer translates itself, before the highlighter sees any byte.
constexpr ByteSet kTranslated = byteSetOf([](unsigned char byte) {
  return byte == '\t' || byte == '&' || byte == '<' || byte == '>' || byte == kAcuteAccent;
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

// Writes one source line and returns its width in columns. Runs of plain bytes, which neither
// this table nor the highlighter changes, are copied at once; in a string or comment, where
// the highlighter leaves words alone, the runs take in the words.
std::uint64_t convertLine(LineCursor& cursor, PageLine& page, SyntaxHighlighter* highlighter,
                          const PlainBytes& plain) {
  std::uint64_t column = 0;
  int pendingContinuations = 0;  // of a UTF-8 character begun on this line
  for (;;) {
    bool inText = highlighter && !highlighter->inCode();
    std::string_view run = cursor.takeWhile(inText ? plain.inText : plain.inCode);
    if (!run.empty()) {
      page.put(run);
      column += run.size();
      pendingContinuations = continuationsAfter(pendingContinuations, run);
    }
    int c = cursor.take();
    if (c == LineCursor::kEndOfLine) break;
    auto byte = static_cast<unsigned char>(c);
    if (!kTranslated[byte]) {
      ++column;
      // Everything the highlighter takes is ASCII, and so ends any character.
      if (highlighter && highlighter->handleByte(byte, cursor, page, column)) {
        pendingContinuations = 0;
        continue;
      }
      pendingContinuations = continuationsAfter(pendingContinuations, byte);
      if (byte == '"') {
        page.put("&quot;");
      } else {
        page.put(static_cast<char>(byte));
      }
      continue;
    }
    if (byte == kAcuteAccent && pendingContinuations > 0) {
      // Inside a UTF-8 character (as in ô, C3 B4) the byte is part of the character: an
      // entity there would split it.
      page.put(static_cast<char>(byte));
      --pendingContinuations;
      ++column;
      continue;
    }
    pendingContinuations = 0;  // a tab, an ASCII mark or a lone acute accent ends a character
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
      default:  // kAcuteAccent outside a UTF-8 character: the acute accent of Latin-1
        page.put("&acute;");
        break;
    }
    ++column;
  }
  return column;
}

}  // namespace

void writePage(std::istream& source, std::ostream& page, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               SyntaxHighlighter* highlighter, std::size_t blockSize) {
  std::streambuf& in = *source.rdbuf();
  std::streambuf& out = *page.rdbuf();
  put(out, "<html>\n<head>\n<title>");
  put(out, pageName);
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
