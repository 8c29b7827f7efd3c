#include "convert/document_writer.h"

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

// The number right-aligned in a field of four; a longer number takes the room it needs.
void putLineNumber(std::streambuf& page, const HighlightSettings& settings,
                   std::uint64_t number) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, number);
  auto length = static_cast<int>(result.ptr - digits);
  put(page, "<font color=\"");
  put(page, settings.textColor);
  put(page, "\">");
  for (int i = length; i < kLineNumberWidth; ++i) page.sputc(' ');
  put(page, std::string_view(digits, static_cast<std::size_t>(length)));
  put(page, ": </font>");
}

// The bytes that go to the page as they are, with the highlighter or without: every byte but
// the ones the byte table below translates, the double quote and the line feed, and those the
// highlighter may want.
ByteSet plainBytes(const SyntaxHighlighter* highlighter) {
  ByteSet plain{};
  for (std::size_t i = 0; i < plain.size(); ++i) {
    auto byte = static_cast<unsigned char>(i);
    plain[i] = byte != '\t' && byte != '&' && byte != '<' && byte != '>' && byte != kAcuteAccent &&
               byte != '"' && byte != '\n' && !(highlighter && SyntaxHighlighter::handles(byte));
  }
  return plain;
}

// Writes one source line and returns its width in columns. Runs of plain bytes, which neither
// this table nor the highlighter changes, are copied at once.
std::uint64_t convertLine(LineCursor& cursor, std::streambuf& page,
                          SyntaxHighlighter* highlighter, const ByteSet& plain) {
  std::uint64_t column = 0;
  for (;;) {
    std::string_view run = cursor.takeWhile(plain);
    if (!run.empty()) {
      put(page, run);
      column += run.size();
    }
    int c = cursor.take();
    if (c == LineCursor::kEndOfLine) break;
    auto byte = static_cast<unsigned char>(c);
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
      case kAcuteAccent:
        put(page, "&acute;");
        break;
      default:
        ++column;
        if (highlighter && highlighter->handleByte(byte, cursor, page, column)) continue;
        if (byte == '"') {
          put(page, "&quot;");
        } else {
          page.sputc(static_cast<char>(byte));
        }
        continue;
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

  const ByteSet plain = plainBytes(highlighter);
  SourceReader reader(in);
  while (!reader.atEnd()) {
    std::uint64_t lineNumber = ++stats.lineCount;
    LineCursor cursor(reader);
    if (cursor.take() != LineCursor::kEndOfLine) {
      cursor.giveBack();
      if (settings.showLineNumbers) putLineNumber(out, settings, lineNumber);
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
