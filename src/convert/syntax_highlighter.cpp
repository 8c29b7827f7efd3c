#include "convert/syntax_highlighter.h"

namespace javapage {

SyntaxHighlighter::SyntaxHighlighter(const KeywordTable& keywords,
                                     const HighlightSettings& settings)
    : commentStart_(fontStart(settings.commentColor)),
      stringStart_(fontStart(settings.stringColor) + std::string(kQuote.text())),
      keywords_(keywords) {}

void SyntaxHighlighter::doubleQuote(LineReader& line, PageLine& page) {
  if (inString_) {
    page.put(kStringEnd);
    inString_ = false;
  } else if (inComment_) {
    page.put(kQuote);
  } else {
    page.put(stringStart_);
    inString_ = true;
  }
  stateChanged();
  line.take(1);
}

// An escaped double quote or backslash goes out as it is, with the backslash, in every state.
SyntaxHighlighter::Outcome SyntaxHighlighter::backslash(LineReader& line, PageLine& page) {
  const int next = line.peek(1);
  if (next == LineReader::kNotYet) return Outcome::needMore;
  const std::size_t size = next == '"' || next == '\\' ? 2 : 1;
  page.copy(line.next(), line.next() + size);
  line.take(size);
  return Outcome::handled;
}

// "//" and "/*" open a comment in code; elsewhere both bytes are text all the same.
SyntaxHighlighter::Outcome SyntaxHighlighter::slash(LineReader& line, PageLine& page) {
  const int next = line.peek(1);
  if (next == LineReader::kNotYet) return Outcome::needMore;
  const std::size_t size = next == '/' || next == '*' ? 2 : 1;
  if (size == 2 && inCode()) {
    page.put(commentStart_);
    inComment_ = true;
    inBlockComment_ = next == '*';
    stateChanged();
  }
  page.copy(line.next(), line.next() + size);
  line.take(size);
  return Outcome::handled;
}

// "*/" ends a block comment; elsewhere both bytes are text all the same.
SyntaxHighlighter::Outcome SyntaxHighlighter::star(LineReader& line, PageLine& page) {
  const int next = line.peek(1);
  if (next == LineReader::kNotYet) return Outcome::needMore;
  const std::size_t size = next == '/' ? 2 : 1;
  page.copy(line.next(), line.next() + size);
  line.take(size);
  if (size == 2 && inBlockComment_) {
    // Pages have always shown one blank after an ended block comment, so it stays; no element
    // opens after it, so that the page's elements never nest deeper than two.
    page.put(kBlockCommentEnd);
    inComment_ = false;
    inBlockComment_ = false;
    stateChanged();
  }
  return Outcome::handled;
}

}  // namespace javapage
