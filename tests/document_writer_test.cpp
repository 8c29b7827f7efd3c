// The page's frame, line numbers, tab stops, escaping and statistics, without colour.
#include <gtest/gtest.h>

#include "page_fixture.h"

namespace javapage {
namespace {

using testing_support::convert;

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
  EXPECT_TRUE(result.stats.longLines.empty());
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
    auto result = convert(c.line);
    EXPECT_EQ(result.body, c.shown) << c.line;
    EXPECT_EQ(result.stats.characterCount, c.width) << c.line;
    for (std::size_t blockSize : testing_support::kSmallBlockSizes) {
      auto split = convert(c.line, {}, nullptr, "Page.html", blockSize);
      EXPECT_EQ(split.body, c.shown) << c.line << ", blocks of " << blockSize;
      EXPECT_EQ(split.stats.characterCount, c.width) << c.line << ", blocks of " << blockSize;
    }
  }
}

TEST(DocumentWriter, EscapesReservedCharactersAndPassesOtherBytes) {
  const std::string source = "&<>\"\xB4\x80\xFF\x01\r";
  auto result = convert(source);
  EXPECT_EQ(result.body, "&amp;&lt;&gt;&quot;&acute;\x80\xFF\x01\r");
  EXPECT_EQ(result.stats.characterCount, 9u);
  for (std::size_t blockSize : testing_support::kSmallBlockSizes) {
    EXPECT_EQ(convert(source, {}, nullptr, "Page.html", blockSize).body, result.body)
        << "blocks of " << blockSize;
  }
}

// 0xB4 is the acute accent of Latin-1, and also a continuation byte of many UTF-8 characters
// (ô C3 B4, д D0 B4, 年 E5 B9 B4): there it stays a byte, so that the character stays whole.
TEST(DocumentWriter, AcuteAccentEscapedOnlyOutsideAUTF8Character) {
  struct Case {
    const char* what;
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {.what = "first of one", .line = "\xC3\xB4", .shown = "\xC3\xB4"},
      {.what = "first of two", .line = "\xE0\xB4\x80", .shown = "\xE0\xB4\x80"},
      {.what = "second of two", .line = "\xE5\xB9\xB4", .shown = "\xE5\xB9\xB4"},
      {.what = "first of three", .line = "\xF0\xB4\x80\x80", .shown = "\xF0\xB4\x80\x80"},
      {.what = "second of three", .line = "\xF0\x9F\xB4\x80", .shown = "\xF0\x9F\xB4\x80"},
      {.what = "third of three", .line = "\xF0\x9F\x80\xB4", .shown = "\xF0\x9F\x80\xB4"},
      {.what = "bounds of the leads",
       .line = "\xC2\xB4\xDF\xB4\xEF\xB4\xB4\xF4\xB4\xB4\xB4",
       .shown = "\xC2\xB4\xDF\xB4\xEF\xB4\xB4\xF4\xB4\xB4\xB4"},
      {.what = "in a run of text",
       .line = "a d\xD0\xB4"
               "b \xC3\xB4!",
       .shown = "a d\xD0\xB4"
                "b \xC3\xB4!"},
      {.what = "a lead after a lead", .line = "\xC3\xC3\xB4", .shown = "\xC3\xC3\xB4"},
      {.what = "alone", .line = "\xB4", .shown = "&acute;"},
      {.what = "after ASCII", .line = "a\xB4", .shown = "a&acute;"},
      {.what = "after a complete character", .line = "\xC3\xA9\xB4", .shown = "\xC3\xA9&acute;"},
      {.what = "one too many", .line = "\xE5\xB9\xB4\xB4", .shown = "\xE5\xB9\xB4&acute;"},
      {.what = "after a byte that is no lead",
       .line = "\x80\xB4 \xC0\xB4 \xC1\xB4 \xF5\xB4 \xFF\xB4",
       .shown = "\x80&acute; \xC0&acute; \xC1&acute; \xF5&acute; \xFF&acute;"},
      {.what = "after a lead and ASCII",
       .line = "\xC3"
               "a\xB4",
       .shown = "\xC3"
                "a&acute;"},
      {.what = "after a lead and an escaped mark",
       .line = "\xC3&\xB4",
       .shown = "\xC3&amp;&acute;"},
      {.what = "after a lead and a tab", .line = "\xC3\t\xB4", .shown = "\xC3   &acute;"},
      {.what = "at a line start after a lead", .line = "\xC3\n\xB4", .shown = "\xC3\n&acute;"},
      {.what = "after a lead and a CR", .line = "\xC3\r\xB4", .shown = "\xC3\r&acute;"},
  };
  for (const Case& c : cases) {
    auto result = convert(c.line);
    EXPECT_EQ(result.body, c.shown) << c.what;
    for (std::size_t blockSize : testing_support::kSmallBlockSizes) {
      EXPECT_EQ(convert(c.line, {}, nullptr, "Page.html", blockSize).body, c.shown)
          << c.what << ", blocks of " << blockSize;
    }
  }
}

TEST(DocumentWriter, LinesWiderThan74ColumnsAreListed) {
  std::string source = std::string(74, 'a') + "\n" + std::string(75, 'a') + "\n" +
                       std::string(72, 'a') + "\t\n\t" + std::string(70, 'a') + "\n";
  auto result = convert(source);
  ASSERT_EQ(result.stats.longLines.size(), 2u);
  EXPECT_EQ(result.stats.longLines[0].lineNumber, 2);
  EXPECT_EQ(result.stats.longLines[0].length, 75);
  EXPECT_EQ(result.stats.longLines[1].lineNumber, 3);
  EXPECT_EQ(result.stats.longLines[1].length, 76);
  EXPECT_EQ(result.stats.characterCount, 74u + 75 + 76 + 74);
}

TEST(DocumentWriter, StatisticsAccumulateAcrossConversions) {
  HighlightSettings settings;
  ConversionStats stats;
  for (int run = 0; run < 2; ++run) {
    std::istringstream in(std::string(80, 'x') + "\n");
    std::ostringstream out;
    writePage(in, out, "p", settings, stats, nullptr);
  }
  EXPECT_EQ(stats.lineCount, 2u);
  EXPECT_EQ(stats.characterCount, 160u);
  ASSERT_EQ(stats.longLines.size(), 2u);
  EXPECT_EQ(stats.longLines[1].lineNumber, 2) << "numbers go on from the earlier run";
}

TEST(DocumentWriter, LineNumbersRightAlignedInFourColumns) {
  HighlightSettings settings;
  settings.showLineNumbers = true;
  settings.textColor = "gray";
  std::string source;
  for (int n = 1; n <= 10000; ++n) source += (n == 3 || n == 999) ? "\n" : "x\n";
  auto result = convert(source, settings);

  std::istringstream lines(result.body);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 10000u);
  const std::string font = "<font color=\"gray\">";
  EXPECT_EQ(shown[0], font + "   1: </font>x");
  EXPECT_EQ(shown[2], "") << "an empty line gets no number";
  EXPECT_EQ(shown[3], font + "   4: </font>x") << "but uses one up";
  EXPECT_EQ(shown[9], font + "  10: </font>x");
  EXPECT_EQ(shown[998], "");
  EXPECT_EQ(shown[999], font + "1000: </font>x");
  EXPECT_EQ(shown[9999], font + "10000: </font>x");
  EXPECT_EQ(result.stats.characterCount, 9998u) << "prefixes take no columns";
}

}  // namespace
}  // namespace javapage
