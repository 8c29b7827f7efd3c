// Colour on the page: strings, comments and the keyword table's words, and how each line's
// state carries over to the next.
#include <gtest/gtest.h>

#include <algorithm>

#include "page_fixture.h"
#include "platform/text_buffer.h"

namespace javapage {
namespace {

using testing_support::convert;
using testing_support::everyWay;
using testing_support::Way;

const KeywordTable kKeywords = {
    {"int", "blue"}, {"class", "blue"}, {"Demo", "purple"}, {"_", "red"}, {"a1", "red"}};

HighlightSettings colours() {
  HighlightSettings settings;
  settings.commentColor = "green";
  settings.stringColor = "maroon";
  settings.textColor = "black";
  return settings;
}

const std::string kInt = "<font color=\"blue\">int</font>";
const std::string kComment = "<font color=\"green\">";
const std::string kString = "<font color=\"maroon\">";
const std::string kAfterBlock = "</font> ";  // closes the comment; the blank stays

struct Case {
  const char* name;
  std::string source;
  std::string body;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string caseName(const testing::TestParamInfo<Case>& param) { return param.param.name; }

class Highlighting : public testing::TestWithParam<Case> {};

TEST_P(Highlighting, Page) {
  const Case& c = GetParam();
  auto coloured = convert(c.source, colours(), &kKeywords);
  EXPECT_EQ(coloured.body, c.body);
  for (const Way& way : everyWay()) {
    EXPECT_EQ(convert(c.source, colours(), &kKeywords, way).body, c.body) << way;
  }
  // Colour never changes what the summary learns.
  auto plain = convert(c.source, colours());
  EXPECT_EQ(coloured.stats.lineCount, plain.stats.lineCount);
  EXPECT_EQ(coloured.stats.characterCount, plain.stats.characterCount);
  EXPECT_EQ(coloured.stats.longLines->size(), plain.stats.longLines->size());
}

INSTANTIATE_TEST_SUITE_P(
    Comments, Highlighting,
    testing::Values(Case{.name = "LineCommentAfterCode",
                         .source = "int x; // c int",
                         .body = kInt + " x; " + kComment + "// c int</font>"},
                    Case{.name = "BlockCommentOverThreeLines",
                         .source = "/* a\nint\nc */ int",
                         .body = kComment + "/* a\nint\nc */" + kAfterBlock + " " + kInt},
                    Case{.name = "SlashStarStarSlashOpensAndEnds",
                         .source = "/**/int",
                         .body = kComment + "/**/" + kAfterBlock + kInt},
                    Case{.name = "SlashStarSlashStaysOpen",
                         .source = "/*/ int\nint",
                         .body = kComment + "/*/ int\nint"},
                    Case{.name = "EndMarkOutsideACommentIsText",
                         .source = "*//int */",
                         .body = "*//" + kInt + " */"},
                    Case{.name = "BlockMarkInLineCommentIsText",
                         .source = "// a /* b\nint",
                         .body = kComment + "// a /* b</font>\n" + kInt},
                    // Two guards keep the "*/" plain: a line comment's events offer no marks,
                    // and only a block comment ends at one. Either alone holds; with both gone
                    // the text after the mark leaves the comment and its keyword is coloured.
                    Case{.name = "EndMarkInLineCommentIsText",
                         .source = "// scan src/**/*.java int",
                         .body = kComment + "// scan src/**/*.java int</font>"},
                    Case{.name = "LineMarkInBlockCommentIsText",
                         .source = "/* // */int",
                         .body = kComment + "/* // */" + kAfterBlock + kInt},
                    Case{.name = "EveryEndedBlockClosesItsElement",
                         .source = "/**/ /**/",
                         .body = kComment + "/**/" + kAfterBlock + " " + kComment + "/**/" +
                                 kAfterBlock},
                    Case{.name = "UTF8InLineComment",
                         .source = "// d\xD0\xB4 \xB4 \xE5\xB4*/",
                         .body = kComment + "// d&#x434; &acute; \xE5&acute;*/</font>"},
                    Case{.name = "UTF8InBlockComment",
                         .source = "/* \xC3\xA9\n\xF0\x9F\x98\x80 */\xC3\xA9",
                         .body = kComment + "/* &#xE9;\n&#x1F600; */" + kAfterBlock + "&#xE9;"},
                    Case{.name = "QuoteInCommentIsText",
                         .source = "// \"x\"",
                         .body = kComment + "// &quot;x&quot;</font>"},
                    Case{.name = "LoneSlashAndStar", .source = "a/b*c/", .body = "a/b*c/"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Strings, Highlighting,
    testing::Values(
        Case{.name = "UTF8InString",
             .source = "\"\xE5\xB9\xB4\xC3\xB4\xC3\" \xB4",
             .body = kString + "&quot;&#x5E74;&#xF4;\xC3&quot;</font> &acute;"},
        Case{.name = "StringWithKeyword",
             .source = "\"int\" int",
             .body = kString + "&quot;int&quot;</font> " + kInt},
        Case{.name = "UnclosedStringEndsAtLineEnd",
             .source = "\"abc\nint",
             .body = kString + "&quot;abc</font>\n" + kInt},
        Case{.name = "CommentMarksInStringAreText",
             .source = "\"// /* */\"",
             .body = kString + "&quot;// /* */&quot;</font>"},
        Case{.name = "EscapedQuoteStaysInString",
             .source = "\"a\\\"b\"",
             .body = kString + "&quot;a\\\"b&quot;</font>"},
        Case{.name = "EscapedBackslashThenQuoteCloses",
             .source = "\"a\\\\\"b",
             .body = kString + "&quot;a\\\\&quot;</font>b"},
        Case{.name = "EscapedQuoteInCodeOpensNothing", .source = "\\\"int", .body = "\\\"" + kInt},
        Case{.name = "BackslashAtLineEndEscapesNothingBelow",
             .source = "\"a\\\n\"",
             .body = kString + "&quot;a\\</font>\n" + kString + "&quot;</font>"},
        Case{.name = "CharacterLiteralQuoteOpensAString",
             .source = "'\"' int \"x\"",
             .body = "'" + kString + "&quot;' int &quot;</font>x" + kString + "&quot;</font>"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Words, Highlighting,
    testing::Values(
        Case{.name = "WholeWordsOnly",
             .source = "int2 int integer Int",
             .body = "int2 " + kInt + " integer Int"},
        Case{.name = "DigitsAndUnderscoreContinueAWord",
             .source = "a1 _ __ 1int",
             .body = "<font color=\"red\">a1</font> <font color=\"red\">_</font> __ 1" + kInt},
        Case{.name = "UTF8CharacterEndsAWord",
             .source = "int\xC3\xB4int int\xF0\x9F\x98\x80",
             .body = kInt + "&#xF4;" + kInt + " " + kInt + "&#x1F600;"},
        Case{.name = "DollarAndHighBytesEndAWord",
             .source = "int$int\xE9int",
             .body = kInt + "$" + kInt + "\xE9" + kInt},
        Case{.name = "ClassNameColour",
             .source = "class Demo",
             .body = "<font color=\"blue\">class</font> <font color=\"purple\">Demo</font>"},
        Case{.name = "WordAtLineEndAndTab", .source = "int\tint", .body = kInt + " " + kInt},
        Case{.name = "WordLongerThanAnyKey",
             .source = "classes " + std::string(5000, 'x') + " class",
             .body = "classes " + std::string(5000, 'x') + " <font color=\"blue\">class</font>"},
        // Longer than any key, so taken up to each block's end and carried on: at small blocks
        // its tail starts a block after blocks that hold nothing but its bytes.
        Case{.name = "LongWordEndingInAKey",
             .source = std::string(150, 'x') + "int " + std::string(150, 'y') + "class int",
             .body = std::string(150, 'x') + "int " + std::string(150, 'y') + "class " + kInt},
        // The program's first block holds nothing but the word's letters, and the next starts
        // with more than two chunks of its digits: the word's first letter lies a block back.
        Case{.name = "WordOverABlockAndTwoChunksOfDigits",
             .source = std::string(kTextBufferSize, 'x') + std::string(200, '1') + "int int",
             .body = std::string(kTextBufferSize, 'x') + std::string(200, '1') + "int " + kInt}),
    caseName);

TEST(Highlighting, LineNumbersInsideABlockComment) {
  HighlightSettings settings = colours();
  settings.showLineNumbers = true;
  auto result = convert("/* a\n\nb */", settings, &kKeywords);
  EXPECT_EQ(result.body, "<font color=\"black\">   1: </font>" + kComment + "/* a\n\n" +
                             "<font color=\"black\">   3: </font>b */" + kAfterBlock);
}

// Where a word starts and ends, at the bounds of each byte class: a byte that started or
// continued a word wrongly would make a different word, which the table does not hold.
TEST(Highlighting, WordBytesAtTheirBounds) {
  const KeywordTable table = {{"k", "kw"},  {"A", "kw"},  {"Z", "kw"},  {"a", "kw"},  {"z", "kw"},
                              {"_", "kw"},  {"kA", "kw"}, {"kZ", "kw"}, {"ka", "kw"}, {"kz", "kw"},
                              {"k0", "kw"}, {"k9", "kw"}, {"k_", "kw"}};
  auto kw = [](const std::string& word) { return "<font color=\"kw\">" + word + "</font>"; };
  struct Bound {
    std::string source;
    std::string body;
  };
  const Bound cases[] = {
      {.source = "A Z a z _",
       .body = kw("A") + " " + kw("Z") + " " + kw("a") + " " + kw("z") + " " + kw("_")},
      {.source = "kA kZ ka kz k0 k9 k_",
       .body = kw("kA") + " " + kw("kZ") + " " + kw("ka") + " " + kw("kz") + " " + kw("k0") + " " +
               kw("k9") + " " + kw("k_")},
      {.source = "@k [k `k {k 0k 9k /k :k",
       .body = "@" + kw("k") + " [" + kw("k") + " `" + kw("k") + " {" + kw("k") + " 0" + kw("k") +
               " 9" + kw("k") + " /" + kw("k") + " :" + kw("k")},
      {.source = "k@ k[ k` k{ k/ k:",
       .body = kw("k") + "@ " + kw("k") + "[ " + kw("k") + "` " + kw("k") + "{ " + kw("k") + "/ " +
               kw("k") + ":"},
  };
  for (const Bound& c : cases) {
    for (const Way& way : everyWay()) {
      EXPECT_EQ(convert(c.source, colours(), &table, way).body, c.body) << c.source << ", " << way;
    }
  }
}

// Browsers stop nesting elements at a depth of a few hundred; a page of many ended block
// comments must not nest at all.
TEST(Highlighting, AThousandEndedBlockCommentsNestNothing) {
  std::string source;
  std::string body;
  for (int i = 0; i < 1000; ++i) {
    source += "/** doc */ int x;\n";
    body += kComment + "/** doc */" + kAfterBlock + " " + kInt + " x;\n";
  }
  body.pop_back();
  auto result = convert(source, colours(), &kKeywords);
  EXPECT_EQ(result.body, body);
  int depth = 0;
  int deepest = 0;
  for (std::size_t at = 0; at < result.page.size(); ++at) {
    if (result.page.compare(at, 6, "<font ") == 0) deepest = std::max(deepest, ++depth);
    if (result.page.compare(at, 7, "</font>") == 0) --depth;
  }
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(depth, 0);
}

// Bytes the highlighter consumes count one column each, as they do without it.
TEST(Highlighting, ColumnsMatchTheSource) {
  struct Width {
    std::string line;
    std::uint64_t columns;
  };
  const Width widths[] = {
      {.line = "// abcd", .columns = 7}, {.line = "/* a */", .columns = 7},
      {.line = "*/", .columns = 2},      {.line = "\"ab\\\"c\"", .columns = 7},
      {.line = "x int", .columns = 5},   {.line = "_abc", .columns = 4},
      {.line = "/*\tx", .columns = 5},   {.line = "\\\\\t", .columns = 4},
      {.line = "a1\t", .columns = 4},
  };
  for (const Width& w : widths) {
    for (const Way& way : everyWay()) {
      EXPECT_EQ(convert(w.line, colours(), &kKeywords, way).stats.characterCount, w.columns)
          << w.line << ", " << way;
    }
  }
}

// The program reads its source in blocks of kTextBufferSize bytes. A comment or a
// string that starts at a block's first byte, or whose keyword does, is one element as
// anywhere else, and the keyword in it stays plain.
TEST(Highlighting, CommentsAndStringsAtTheProgramsBlockBoundary) {
  struct Boundary {
    std::string line;
    std::size_t at;  // the byte of the line that is the first of a block
    std::string shown;
  };
  const std::string lineComment = "a " + kComment + "// int</font>";
  const std::string blockComment = "a " + kComment + "/* int */" + kAfterBlock;
  const std::string string = "a " + kString + "&quot; int&quot;</font>";
  const Boundary cases[] = {
      {"a // int", 2, lineComment},
      {"a // int", 3, lineComment},
      {"a // int", 5, lineComment},
      {"a /* int */", 2, blockComment},
      {"a /* int */", 5, blockComment},
      {"a \" int\"", 2, string},
      {"a \" int\"", 4, string},
      // A mark split by the block's end: the block ends after its first byte, which the reader
      // must not take alone.
      {"a /* int */ int", 10, blockComment + " " + kInt},
      {"a /* int */", 3, blockComment},
      {"a \"\\\" int\"", 4, "a " + kString + "&quot;\\\" int&quot;</font>"},
  };
  for (const Boundary& c : cases) {
    // A first line of plain bytes puts the line where its byte at starts a block.
    std::string first(kTextBufferSize - 1 - c.at, '.');
    for (const testing_support::Classifier& classifier :
         testing_support::classifiersOfThisBuild()) {
      std::string body = convert(first + "\n" + c.line, colours(), &kKeywords, "Page.html",
                                 kTextBufferSize, classifier.classify)
                             .body;
      ASSERT_TRUE(body.starts_with(first + "\n")) << c.line << ", the first line";
      EXPECT_EQ(body.substr(first.size() + 1), c.shown)
          << c.line << ", block from its byte " << c.at << ", " << classifier.name;
    }
  }
}

}  // namespace
}  // namespace javapage
