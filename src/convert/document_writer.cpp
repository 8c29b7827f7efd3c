#include "convert/document_writer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "convert/line_cursor.h"

namespace javapage {

ConversionStats conversionStats;

namespace {

constexpr unsigned char kAcuteAccent = 0xB4;  // Latin-1 and Windows-1252
constexpr std::uint64_t kTabStop = 4;
constexpr int kLineNumberWidth = 4;

void put(std::streambuf& page, std::string_view text) {
  page.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

// The prefix of a numbered line: start, the text colour's font tag, made once per page, then
// the number right-aligned in a field of four (a longer number takes the room it needs).
void putLineNumber(std::streambuf& page, std::string_view start, std::uint64_t number) {
  constexpr std::string_view kEnd = ": </font>";
  char text[kLineNumberWidth + 24 + kEnd.size()];
  char* digits = text + kLineNumberWidth;
  char* end = std::to_chars(digits, digits + 24, number).ptr;
  char* begin = end - digits < kLineNumberWidth ? end - kLineNumberWidth : digits;
  std::fill(begin, digits, ' ');
  end = std::copy(kEnd.begin(), kEnd.end(), end);
  put(page, start);
  put(page, std::string_view(begin, static_cast<std::size_t>(end - begin)));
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
std::uint64_t convertLine(LineCursor& cursor, std::streambuf& page, SyntaxHighlighter* highlighter,
                          const PlainBytes& plain) {
  std::uint64_t column = 0;
  for (;;) {
    bool inText = highlighter && !highlighter->inCode();
    std::string_view run = cursor.takeWhile(inText ? plain.inText : plain.inCode);
    if (!run.empty()) {
      put(page, run);
      column += run.size();
    }
    int c = cursor.take();
    if (c == LineCursor::kEndOfLine) break;
    auto byte = static_cast<unsigned char>(c);
    if (!kTranslated[byte]) {
      ++column;
      if (highlighter && highlighter->handleByte(byte, cursor, page, column)) continue;
      if (byte == '"') {
        put(page, "&quot;");
      } else {
        page.sputc(static_cast<char>(byte));
      }
      continue;
    }
    switch (byte) {
      case '\t': {
        std::uint64_t blanks = kTabStop - column % kTabStop;
        put(page, std::string_view("    ", static_cast<std::size_t>(blanks)));
        column += blanks;
        continue;
      }
      case '&':
        put(page, "&amp;");
        break;
      case '<':
        put(page, "&lt;");
        break;
      case '>':
        put(page, "&gt;");
        break;
      default:  // kAcuteAccent
        put(page, "&acute;");
        break;
    }
    ++column;
  }
  return column;
}

}  // namespace

void writePage(std::istream& source, std::ostream& page, const std::string& pageName,
               const HighlightSettings& settings, ConversionStats& stats,
               SyntaxHighlighter* highlighter) {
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
  const std::string numberStart = "<font color=\"" + settings.textColor + "\">";
  SourceReader reader(in);
  while (!reader.atEnd()) {
    std::uint64_t lineNumber = ++stats.lineCount;
    LineCursor cursor(reader);
    if (cursor.take() != LineCursor::kEndOfLine) {
      cursor.giveBack();
      if (settings.showLineNumbers) putLineNumber(out, numberStart, lineNumber);
    }
    if (highlighter) highlighter->beginLine();
    std::uint64_t column = convertLine(cursor, out, highlighter, plain);
    if (highlighter) highlighter->endLine(out);
    out.sputc('\n');
    page.flush();
    if (column > static_cast<std::uint64_t>(kLongLineLimit)) {
      stats.longLines.push_back(
          {static_cast<std::int64_t>(lineNumber), static_cast<std::int64_t>(column)});
    }
    stats.characterCount += column;
  }

  put(out, "\n</pre>\n</body>\n</html>");
  page.flush();
}

void convertToHtml(TextInputFile& source, TextOutputFile& page, const std::string& pageName,
                   const KeywordTable& keywords) {
  SyntaxHighlighter highlighter(keywords, highlightSettings);
  writePage(source, page, pageName, highlightSettings, conversionStats, &highlighter);
  page.close();
  source.close();
}

}  // namespace javapage
