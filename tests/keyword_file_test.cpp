// What keyWords.txt's text turns into: the keyword table and the highlight settings.
#include "config/keyword_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "example_keywords.h"

namespace javapage {
namespace {

const std::string& kExample = testing_support::kExampleKeywords;

// Six settings values in file order: comment, text, background, string, class name, numbers.
const std::string kSettings = " c: C t: T b: B s: S n: N l: yes";

struct Expected {
  KeywordTable keywords;
  std::string comment = "green", text = "black", background = "white", string = "black",
              className = "purple";
  bool lineNumbers = false;
};

const Expected kSet{{}, "C", "T", "B", "S", "N", true};

Expected with(KeywordTable keywords, Expected settings = kSet) {
  settings.keywords = std::move(keywords);
  return settings;
}

struct Case {
  const char* name;
  std::string text;
  Expected expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
std::string caseName(const testing::TestParamInfo<Case>& param) { return param.param.name; }

class KeywordFile : public testing::TestWithParam<Case> {};

TEST_P(KeywordFile, Reads) {
  const Case& c = GetParam();
  std::istringstream file(c.text);
  KeywordTable keywords;
  HighlightSettings settings;
  settings.showLineNumbers = true;  // must be assigned on every read
  readKeywords(file, keywords, settings);
  EXPECT_EQ(keywords, c.expected.keywords);
  EXPECT_EQ(settings.commentColor, c.expected.comment);
  EXPECT_EQ(settings.textColor, c.expected.text);
  EXPECT_EQ(settings.backgroundColor, c.expected.background);
  EXPECT_EQ(settings.stringColor, c.expected.string);
  EXPECT_EQ(settings.classNameColor, c.expected.className);
  EXPECT_EQ(settings.showLineNumbers, c.expected.lineNumbers);
}

const KeywordTable kExampleTable = {
    {"abstract", "blue"}, {"boolean", "blue"}, {"break", "blue"},  {"class", "blue"},
    {"else", "blue"},     {"extends", "blue"}, {"final", "blue"},  {"for", "blue"},
    {"if", "blue"},       {"import", "blue"},  {"int", "blue"},    {"new", "blue"},
    {"public", "blue"},   {"return", "blue"},  {"static", "blue"}, {"void", "blue"},
    {"while", "blue"},    {"true", "red"},     {"false", "red"},   {"null", "red"}};

const Expected kExampleResult{kExampleTable, "green", "black", "white", "maroon", "purple", true};

INSTANTIATE_TEST_SUITE_P(
    Layout, KeywordFile,
    testing::Values(
        Case{"Example", kExample, kExampleResult},
        Case{"ExampleWithCrLf",
             "! c\r\n2\r\nblue abstract boolean break class else extends final "
             "for if import\r\nint new public return static void while END\r\n\r\nred true false "
             "null END comment: green text: black background: white\r\nstring: maroon classname: "
             "purple linenumbers: yes\r\n",
             kExampleResult},
        Case{"EmptyFile", "", Expected{}}, Case{"OnlyACount", "3", Expected{}},
        Case{"TabVerticalTabFormFeedAndCrSeparate", "1\tblue\vint\fx\rEND\t\v\f" + kSettings,
             with({{"int", "blue"}, {"x", "blue"}})},
        Case{"OnlyCommentsAndBlankLines", "! a\n\n   \n\t\n!b", Expected{}},
        Case{"BangAfterBlanksIsNoComment", "1 blue\n  !x y\nEND" + kSettings,
             with({{"!x", "blue"}, {"y", "blue"}})},
        Case{"ByteOrderMarkBelongsToTheFirstLine", "\xEF\xBB\xBF! c\n0" + kSettings, Expected{}},
        Case{"TokensAboveAsciiBelongToWords", "1 \xE9t\xE9 caf\xE9 END" + kSettings,
             with({{"caf\xE9", "\xE9t\xE9"}})},
        Case{"CountNotANumber", "two 1 blue int END" + kSettings, Expected{}},
        Case{"CountWithLettersAfterDigits", "1blue int END" + kSettings, with({{"int", "blue"}})},
        Case{"CountWithPlusSign", "+1 blue int END" + kSettings, with({{"int", "blue"}})},
        Case{"CountZeroReadsSettingsNext", "0" + kSettings, kSet},
        Case{"NegativeCountReadsSettingsNext", "-5" + kSettings, kSet},
        Case{"LargestCountEndsWhenTokensRunOut", "2147483647 blue int END",
             with({{"int", "blue"}}, {})},
        Case{"CountJustOutOfRange", "2147483648 blue int END" + kSettings, Expected{}},
        Case{"SmallestCount", "-2147483648" + kSettings, kSet},
        Case{"HugeCount", "99999999999 blue int END" + kSettings, Expected{}},
        Case{"SignWithoutDigits", "- 1 blue int END" + kSettings, Expected{}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Groups, KeywordFile,
    testing::Values(
        Case{"CountLargerThanGroups", "2 blue int END" + kSettings,
             with({{"int", "blue"},
                   {"C", "c:"},
                   {"t:", "c:"},
                   {"T", "c:"},
                   {"b:", "c:"},
                   {"B", "c:"},
                   {"s:", "c:"},
                   {"S", "c:"},
                   {"n:", "c:"},
                   {"N", "c:"},
                   {"l:", "c:"},
                   {"yes", "c:"}},
                  {})},
        Case{"CountSmallerThanGroups", "1 blue int END red null END c: C t: T b: B s: S n: N",
             with({{"int", "blue"}}, {{}, "null", "c:", "t:", "b:", "s:", false})},
        Case{"GroupWithoutEndSwallowsTheNext", "2 blue int red null END" + kSettings,
             with({{"int", "blue"},
                   {"red", "blue"},
                   {"null", "blue"},
                   {"C", "c:"},
                   {"t:", "c:"},
                   {"T", "c:"},
                   {"b:", "c:"},
                   {"B", "c:"},
                   {"s:", "c:"},
                   {"S", "c:"},
                   {"n:", "c:"},
                   {"N", "c:"},
                   {"l:", "c:"},
                   {"yes", "c:"}},
                  {})},
        Case{"EndAsColour", "2 END int END blue END" + kSettings, with({{"int", "END"}})},
        Case{"OnlyExactEndEndsAGroup", "1 blue end End eND END" + kSettings,
             with({{"end", "blue"}, {"End", "blue"}, {"eND", "blue"}})},
        Case{"FirstListingWins", "2 blue int int x END red x int END" + kSettings,
             with({{"int", "blue"}, {"x", "blue"}})},
        Case{"LabelsCanBeAnyToken",
             "0 1 a 2 b 3 c 4 d 5 e 6 yes",
             {{}, "a", "b", "c", "d", "e", true}},
        Case{
            "OnlyFiveSettings", "0 c: C t: T b: B s: S n: N", {{}, "C", "T", "B", "S", "N", false}},
        Case{"LineNumbersNeedExactYes",
             "0 c: C t: T b: B s: S n: N l: Yes",
             {{}, "C", "T", "B", "S", "N", false}},
        Case{"TokensAfterTheSettingsAreIgnored", "0" + kSettings + " extra words 7", kSet}),
    caseName);

TEST(KeywordFileReader, OnlyAddsToTheTable) {
  std::istringstream file("1 blue int x END");
  KeywordTable keywords = {{"x", "purple"}, {"y", "red"}};
  HighlightSettings settings;
  readKeywords(file, keywords, settings);
  EXPECT_EQ(keywords, (KeywordTable{{"int", "blue"}, {"x", "purple"}, {"y", "red"}}));
}

}  // namespace
}  // namespace javapage
