// The page's frame, line numbers, tab stops, escaping and statistics, without colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "page_fixture.h"

namespace javapage {
namespace {

using testing_support::convert;
using testing_support::everyWay;
using testing_support::Way;

TEST(DocumentWriter, EmptySourceGivesTheBareFrame) {
  HighlightSettings settings;
  settings.backgroundColor = "#eeeeee";
  settings.textColor = "navy";
  auto result = convert("", settings, nullptr, "R&D <1>.html");
  EXPECT_EQ(result.page,
            "<html>\n<head>\n<title>R&D <1>.html</title>\n</head>\n"
            "<body bgcolor = \"#eeeeee\" text = \"navy\">\n<pre>\n</pre>\n</body>\n</html>");
  EXPECT_EQ(result.stats.lineCount, 0u);
  EXPECT_EQ(result.stats.characterCount, 0u);
  EXPECT_TRUE(result.stats.longLines->empty());
}

TEST(DocumentWriter, EveryLineIsOnePageLine) {
  auto result = convert("a\n\nb");
  EXPECT_EQ(result.page,
            "<html>\n<head>\n<title>Page.html</title>\n</head>\n"
            "<body bgcolor = \"white\" text = \"black\">\n<pre>a\n\nb\n\n</pre>\n</body>\n</html>");
  EXPECT_EQ(result.stats.lineCount, 3u);
  EXPECT_EQ(convert("a\n\nb\n").page, result.page) << "a final line feed adds no line";
}

TEST(DocumentWriter, TabsStopEveryFourColumns) {
  struct Case {
    std::string line;
    std::string shown;
    std::uint64_t width;
  };
  const Case cases[] = {
      {.line = "\tx", .shown = "    x", .width = 5},
      {.line = "a\tx", .shown = "a   x", .width = 5},
      {.line = "ab\tx", .shown = "ab  x", .width = 5},
      {.line = "abc\tx", .shown = "abc x", .width = 5},
      {.line = "abcd\tx", .shown = "abcd    x", .width = 9},
      {.line = "\t\t", .shown = "        ", .width = 8},
      {.line = "a\t\tb", .shown = "a       b", .width = 9},
      {.line = "&\t", .shown = "&amp;   ", .width = 4},
  };
  for (const Case& c : cases) {
    for (const Way& way : everyWay()) {
      auto result = convert(c.line, {}, nullptr, way);
      EXPECT_EQ(result.body, c.shown) << c.line << ", " << way;
      EXPECT_EQ(result.stats.characterCount, c.width) << c.line << ", " << way;
    }
  }
}

TEST(DocumentWriter, EscapesReservedCharactersAndPassesOtherBytes) {
  const std::string source = "&<>\"\xB4\x80\xFF\x01\r";
  for (const Way& way : everyWay()) {
    auto result = convert(source, {}, nullptr, way);
    EXPECT_EQ(result.body, "&amp;&lt;&gt;&quot;&acute;\x80\xFF\x01\r") << way;
    EXPECT_EQ(result.stats.characterCount, 9u) << way;
  }
}

// A well-formed UTF-8 character (no overlong form, no surrogate, nothing above U+10FFFF) from
// U+00A0 up becomes a character reference, so that every browser shows it whatever character set
// it guesses. U+0080 to U+009F have no reference of their own and stay as their bytes. Any other
// byte from 0x80 up stays as it is, but 0xB4, Latin-1's acute accent, which is "&acute;".
// Columns count bytes.
TEST(DocumentWriter, UTF8CharactersBecomeReferencesAndOtherHighBytesStay) {
  struct Case {
    const char* what;
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {.what = "e acute", .line = "caf\xC3\xA9", .shown = "caf&#xE9;"},
      {.what = "nian", .line = "2024\xE5\xB9\xB4", .shown = "2024&#x5E74;"},
      {.what = "emoji", .line = "\xF0\x9F\x98\x80!", .shown = "&#x1F600;!"},
      {.what = "byte-order mark", .line = "\xEF\xBB\xBFint", .shown = "&#xFEFF;int"},
      {.what = "U+0080 stays", .line = "\xC2\x80", .shown = "\xC2\x80"},
      {.what = "U+009F stays", .line = "\xC2\x9F", .shown = "\xC2\x9F"},
      {.what = "U+00A0", .line = "\xC2\xA0", .shown = "&#xA0;"},
      {.what = "U+07FF", .line = "\xDF\xBF", .shown = "&#x7FF;"},
      {.what = "U+0800", .line = "\xE0\xA0\x80", .shown = "&#x800;"},
      {.what = "U+D7FF", .line = "\xED\x9F\xBF", .shown = "&#xD7FF;"},
      {.what = "U+E000", .line = "\xEE\x80\x80", .shown = "&#xE000;"},
      {.what = "U+FFFF", .line = "\xEF\xBF\xBF", .shown = "&#xFFFF;"},
      {.what = "U+10000", .line = "\xF0\x90\x80\x80", .shown = "&#x10000;"},
      {.what = "U+10FFFF", .line = "\xF4\x8F\xBF\xBF", .shown = "&#x10FFFF;"},
      {.what = "overlong of two", .line = "\xC0\x80\xC1\xBF", .shown = "\xC0\x80\xC1\xBF"},
      {.what = "overlong of three",
       .line = "\xE0\x80\x80\xE0\x9F\xBF",
       .shown = "\xE0\x80\x80\xE0\x9F\xBF"},
      {.what = "overlong of four",
       .line = "\xF0\x80\x80\x80\xF0\x8F\xBF\xBF",
       .shown = "\xF0\x80\x80\x80\xF0\x8F\xBF\xBF"},
      {.what = "surrogates",
       .line = "\xED\xA0\x80\xED\xBF\xBF",
       .shown = "\xED\xA0\x80\xED\xBF\xBF"},
      {.what = "above U+10FFFF",
       .line = "\xF4\x90\x80\x80\xF5\x80\x80\x80",
       .shown = "\xF4\x90\x80\x80\xF5\x80\x80\x80"},
      {.what = "lead at the line end", .line = "a\xC3", .shown = "a\xC3"},
      {.what = "two of three at the line end", .line = "a\xE5\xB9", .shown = "a\xE5\xB9"},
      {.what = "three of four at the line end", .line = "\xF0\x9F\x98", .shown = "\xF0\x9F\x98"},
      {.what = "lead before a tab", .line = "\xC3\tx", .shown = "\xC3   x"},
      {.what = "two of three before a tab", .line = "\xE5\xB9\tx", .shown = "\xE5\xB9  x"},
      {.what = "lead before ASCII",
       .line = "\xC3"
               "a",
       .shown = "\xC3"
                "a"},
      {.what = "lead before a lead", .line = "\xC3\xC3\xA9", .shown = "\xC3&#xE9;"},
      {.what = "lead before an escaped mark", .line = "\xC3&", .shown = "\xC3&amp;"},
      {.what = "acute accent after a lead", .line = "\xE5\xB4\x41", .shown = "\xE5&acute;A"},
      {.what = "acute accent inside a character",
       .line = "h\xC3\xB4tel \xD0\xB4",
       .shown = "h&#xF4;tel &#x434;"},
      {.what = "acute accent alone", .line = "\xB4", .shown = "&acute;"},
      {.what = "acute accent after a character", .line = "\xC3\xA9\xB4", .shown = "&#xE9;&acute;"},
      {.what = "acute accent one too many", .line = "\xE5\xB9\xB4\xB4", .shown = "&#x5E74;&acute;"},
      {.what = "acute accent where the lead allows less",
       .line = "\xED\xB4\x80",
       .shown = "\xED&acute;\x80"},
      {.what = "acute accent after a byte that is no lead",
       .line = "\x80\xB4 \xC0\xB4 \xC1\xB4 \xF5\xB4 \xFF\xB4",
       .shown = "\x80&acute; \xC0&acute; \xC1&acute; \xF5&acute; \xFF&acute;"},
      {.what = "windows-1252 text",
       .line = "\x93\x80 caf\xE9\x94",
       .shown = "\x93\x80 caf\xE9\x94"},
      {.what = "windows-1252 that reads as UTF-8", .line = "\xC3\xA9", .shown = "&#xE9;"},
      {.what = "a character at a line start after a lead",
       .line = "\xC3\n\xC3\xA9",
       .shown = "\xC3\n&#xE9;"},
      {.what = "a lead before a CR", .line = "\xC3\r\xB4", .shown = "\xC3\r&acute;"},
  };
  for (const Case& c : cases) {
    auto result = convert(c.line);
    EXPECT_EQ(result.body, c.shown) << c.what;
    if (c.line.find('\t') == std::string::npos) {
      EXPECT_EQ(result.stats.characterCount,
                static_cast<std::uint64_t>(std::count_if(c.line.begin(), c.line.end(),
                                                         [](char byte) { return byte != '\n'; })))
          << c.what << ": a column per byte";
    }
    for (const Way& way : everyWay()) {
      auto split = convert(c.line, {}, nullptr, way);
      EXPECT_EQ(split.body, c.shown) << c.what << ", " << way;
      EXPECT_EQ(split.stats.characterCount, result.stats.characterCount) << c.what << ", " << way;
    }
  }
}

// The title takes the page's name: its UTF-8 characters as references, every other byte as it
// stands, unescaped (no "&acute;" there).
TEST(DocumentWriter, TitleWritesUTF8CharactersAsReferences) {
  struct Case {
    std::string name;
    std::string title;
  };
  const Case cases[] = {
      {"R\xC3\xA9sum\xC3\xA9 \xCE\xA3\xE4\xB8\xAD\xF0\x9F\x98\x80.html",
       "R&#xE9;sum&#xE9; &#x3A3;&#x4E2D;&#x1F600;.html"},
      {"a\xB4\xC2\x85\xE5\xB4&<.html", "a\xB4\xC2\x85\xE5\xB4&<.html"},
      {"\xEF\xBB\xBF\xC3", "&#xFEFF;\xC3"},
      // A character that ends the name, of each size: the name holds exactly its bytes.
      {"caf\xC3\xA9", "caf&#xE9;"},
      {"\xE4\xB8\xAD", "&#x4E2D;"},
      {"a\xF0\x9F\x98\x80", "a&#x1F600;"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(convert("", {}, nullptr, c.name).page.find("<title>" + c.title + "</title>"),
              std::string::npos)
        << c.title;
  }
}

TEST(DocumentWriter, LinesWiderThan74ColumnsAreListed) {
  std::string source = std::string(74, 'a') + "\n" + std::string(75, 'a') + "\n" +
                       std::string(72, 'a') + "\t\n\t" + std::string(70, 'a') + "\n";
  auto result = convert(source);
  const std::vector<LongLine> longLines = testing_support::entriesOf(*result.stats.longLines);
  ASSERT_EQ(longLines.size(), 2u);
  EXPECT_EQ(longLines[0].lineNumber, 2);
  EXPECT_EQ(longLines[0].length, 75);
  EXPECT_EQ(longLines[1].lineNumber, 3);
  EXPECT_EQ(longLines[1].length, 76);
  EXPECT_EQ(result.stats.characterCount, 74u + 75 + 76 + 74);
}

TEST(DocumentWriter, StatisticsAccumulateAcrossConversions) {
  HighlightSettings settings;
  ConversionStats stats;
  for (int run = 0; run < 2; ++run) {
    testing_support::MemoryBlocks in(std::string(80, 'x') + "\n");
    testing_support::MemorySink out;
    writePage(in, out, "p", settings, stats, nullptr);
  }
  EXPECT_EQ(stats.lineCount, 2u);
  EXPECT_EQ(stats.characterCount, 160u);
  const std::vector<LongLine> longLines = testing_support::entriesOf(*stats.longLines);
  ASSERT_EQ(longLines.size(), 2u);
  EXPECT_EQ(longLines[1].lineNumber, 2) << "numbers go on from the earlier run";
}

TEST(DocumentWriter, LineNumbersRightAlignedInFourColumns) {
  HighlightSettings settings;
  settings.showLineNumbers = true;
  settings.textColor = "gray";
  std::string source;
  for (int n = 1; n <= 100001; ++n) source += (n == 3 || n == 999) ? "\n" : "x\n";
  auto result = convert(source, settings);

  std::istringstream lines(result.body);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 100001u);
  struct Row {
    std::size_t number;
    const char* prefix;  // nullptr: the line is empty and shows no number
  };
  // Every carry into a new place, and the field's growth past four and five places, each with
  // the line after it. These catch a count that takes the field's width as fixed once it has
  // grown: the field is full only when the carry passes its first digit (20000, not 110000),
  // the carry may run to that digit (100000), and the next count starts at the field's new end
  // (10001, 100001).
  const Row rows[] = {
      {1, "   1: "},        {3, nullptr},         {4, "   4: "},      {9, "   9: "},
      {10, "  10: "},       {99, "  99: "},       {100, " 100: "},    {998, " 998: "},
      {999, nullptr},       {1000, "1000: "},     {9999, "9999: "},   {10000, "10000: "},
      {10001, "10001: "},   {19999, "19999: "},   {20000, "20000: "}, {99999, "99999: "},
      {100000, "100000: "}, {100001, "100001: "},
  };
  const std::string font = "<font color=\"gray\">";
  for (const Row& row : rows) {
    EXPECT_EQ(shown[row.number - 1], row.prefix ? font + row.prefix + "</font>x" : "")
        << "line " << row.number << (row.prefix ? "" : ": an empty line shows no number");
  }
  EXPECT_EQ(result.stats.characterCount, 99999u) << "prefixes take no columns";
}

}  // namespace
}  // namespace javapage
