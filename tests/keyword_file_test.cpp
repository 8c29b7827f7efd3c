// What keyWords.txt's text turns into: the keyword table and the highlight settings.
#include "config/keyword_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "config/keyword_tokens.h"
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

const Expected kSet{.comment = "C",
                    .text = "T",
                    .background = "B",
                    .string = "S",
                    .className = "N",
                    .lineNumbers = true};

Expected with(KeywordTable keywords, Expected settings = kSet) {
  settings.keywords = std::move(keywords);
  return settings;
}

// kSet's colours with the line numbers off, as when the sixth value is missing or not "yes".
Expected withoutNumbers() {
  Expected settings = kSet;
  settings.lineNumbers = false;
  return settings;
}

// A last group that runs on into kSettings: its first label becomes the colour of every token
// after it.
KeywordTable withSettingsAsWords(KeywordTable keywords) {
  for (const char* word : {"C", "t:", "T", "b:", "B", "s:", "S", "n:", "N", "l:", "yes"}) {
    keywords.try_emplace(word, "c:");
  }
  return keywords;
}

struct Case {
  const char* name;
  std::string text;
  Expected expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
std::string caseName(const testing::TestParamInfo<Case>& param) { return param.param.name; }

class KeywordFile : public testing::TestWithParam<Case> {};

// At reads of a few bytes too, so that a line, a comment's "!" and a CR LF meet a read's end.
TEST_P(KeywordFile, Reads) {
  const Case& c = GetParam();
  for (std::size_t bufferSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, kTextBufferSize}) {
    TextReadBuf file(bufferSize);
    file.attach(c.text);
    KeywordTable keywords;
    HighlightSettings settings;
    settings.showLineNumbers = true;  // must be assigned on every read
    readKeywords(file, keywords, settings);
    EXPECT_EQ(keywords, c.expected.keywords) << "reads of " << bufferSize;
    EXPECT_EQ(settings.commentColor, c.expected.comment) << "reads of " << bufferSize;
    EXPECT_EQ(settings.textColor, c.expected.text) << "reads of " << bufferSize;
    EXPECT_EQ(settings.backgroundColor, c.expected.background) << "reads of " << bufferSize;
    EXPECT_EQ(settings.stringColor, c.expected.string) << "reads of " << bufferSize;
    EXPECT_EQ(settings.classNameColor, c.expected.className) << "reads of " << bufferSize;
    EXPECT_EQ(settings.showLineNumbers, c.expected.lineNumbers) << "reads of " << bufferSize;
  }
}

const KeywordTable kExampleTable = {
    {"abstract", "blue"}, {"boolean", "blue"}, {"break", "blue"},  {"class", "blue"},
    {"else", "blue"},     {"extends", "blue"}, {"final", "blue"},  {"for", "blue"},
    {"if", "blue"},       {"import", "blue"},  {"int", "blue"},    {"new", "blue"},
    {"public", "blue"},   {"return", "blue"},  {"static", "blue"}, {"void", "blue"},
    {"while", "blue"},    {"true", "red"},     {"false", "red"},   {"null", "red"}};

const Expected kExampleResult{.keywords = kExampleTable, .string = "maroon", .lineNumbers = true};

INSTANTIATE_TEST_SUITE_P(
    Layout, KeywordFile,
    testing::Values(
        Case{.name = "Example", .text = kExample, .expected = kExampleResult},
        Case{.name = "ExampleWithCrLf",
             .text = "! c\r\n2\r\nblue abstract boolean break class else extends final "
                     "for if import\r\nint new public return static void while END\r\n\r\n"
                     "red true false null END comment: green text: black background: white\r\n"
                     "string: maroon classname: purple linenumbers: yes\r\n",
             .expected = kExampleResult},
        Case{.name = "EmptyFile", .text = "", .expected = Expected{}},
        Case{.name = "OnlyACount", .text = "3", .expected = Expected{}},
        Case{.name = "TabVerticalTabFormFeedAndCrSeparate",
             .text = "1\tblue\vint\fx\rEND\t\v\f" + kSettings,
             .expected = with({{"int", "blue"}, {"x", "blue"}})},
        Case{.name = "OnlyCommentsAndBlankLines",
             .text = "! a\n\n   \n\t\n!b",
             .expected = Expected{}},
        Case{.name = "BangAfterBlanksIsNoComment",
             .text = "1 blue\n  !x y\nEND" + kSettings,
             .expected = with({{"!x", "blue"}, {"y", "blue"}})},
        Case{.name = "ByteOrderMarkBelongsToTheFirstLine",
             .text = "\xEF\xBB\xBF! c\n0" + kSettings,
             .expected = Expected{}},
        Case{.name = "TokensAboveAsciiBelongToWords",
             .text = "1 \xE9t\xE9 caf\xE9 END" + kSettings,
             .expected = with({{"caf\xE9", "\xE9t\xE9"}})},
        Case{.name = "CountNotANumber",
             .text = "two 1 blue int END" + kSettings,
             .expected = Expected{}},
        Case{.name = "CountWithLettersAfterDigits",
             .text = "1blue int END" + kSettings,
             .expected = with({{"int", "blue"}})},
        Case{.name = "CountWithPlusSign",
             .text = "+1 blue int END" + kSettings,
             .expected = with({{"int", "blue"}})},
        Case{.name = "CountZeroReadsSettingsNext", .text = "0" + kSettings, .expected = kSet},
        Case{.name = "NegativeCountReadsSettingsNext", .text = "-5" + kSettings, .expected = kSet},
        Case{.name = "LargestCountEndsWhenTokensRunOut",
             .text = "2147483647 blue int END",
             .expected = with({{"int", "blue"}}, {})},
        Case{.name = "CountJustOutOfRange",
             .text = "2147483648 blue int END" + kSettings,
             .expected = Expected{}},
        Case{.name = "SmallestCount", .text = "-2147483648" + kSettings, .expected = kSet},
        Case{.name = "HugeCount",
             .text = "99999999999 blue int END" + kSettings,
             .expected = Expected{}},
        Case{.name = "SignWithoutDigits",
             .text = "- 1 blue int END" + kSettings,
             .expected = Expected{}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Groups, KeywordFile,
    testing::Values(Case{.name = "CountLargerThanGroups",
                         .text = "2 blue int END" + kSettings,
                         .expected = with(withSettingsAsWords({{"int", "blue"}}), {})},
                    Case{.name = "CountSmallerThanGroups",
                         .text = "1 blue int END red null END c: C t: T b: B s: S n: N",
                         .expected = with({{"int", "blue"}}, {.comment = "null",
                                                              .text = "c:",
                                                              .background = "t:",
                                                              .string = "b:",
                                                              .className = "s:"})},
                    Case{.name = "GroupWithoutEndSwallowsTheNext",
                         .text = "2 blue int red null END" + kSettings,
                         .expected = with(withSettingsAsWords(
                                              {{"int", "blue"}, {"red", "blue"}, {"null", "blue"}}),
                                          {})},
                    Case{.name = "EndAsColour",
                         .text = "2 END int END blue END" + kSettings,
                         .expected = with({{"int", "END"}})},
                    Case{.name = "OnlyExactEndEndsAGroup",
                         .text = "1 blue end End eND END" + kSettings,
                         .expected = with({{"end", "blue"}, {"End", "blue"}, {"eND", "blue"}})},
                    Case{.name = "FirstListingWins",
                         .text = "2 blue int int x END red x int END" + kSettings,
                         .expected = with({{"int", "blue"}, {"x", "blue"}})},
                    Case{.name = "LabelsCanBeAnyToken",
                         .text = "0 1 a 2 b 3 c 4 d 5 e 6 yes",
                         .expected = {.comment = "a",
                                      .text = "b",
                                      .background = "c",
                                      .string = "d",
                                      .className = "e",
                                      .lineNumbers = true}},
                    Case{.name = "CountWithTheDigitNine",
                         .text = "9 a x1 END b x2 END c x3 END d x4 END e x5 END f x6 END "
                                 "g x7 END h x8 END i x9 END" +
                                 kSettings,
                         .expected = with({{"x1", "a"},
                                           {"x2", "b"},
                                           {"x3", "c"},
                                           {"x4", "d"},
                                           {"x5", "e"},
                                           {"x6", "f"},
                                           {"x7", "g"},
                                           {"x8", "h"},
                                           {"x9", "i"}})},
                    Case{.name = "OnlyFiveSettings",
                         .text = "0 c: C t: T b: B s: S n: N",
                         .expected = withoutNumbers()},
                    Case{.name = "LineNumbersNeedExactYes",
                         .text = "0 c: C t: T b: B s: S n: N l: Yes",
                         .expected = withoutNumbers()},
                    Case{.name = "LineNumbersNeedYesAlone",
                         .text = "0 c: C t: T b: B s: S n: N l: yes,",
                         .expected = withoutNumbers()},
                    Case{.name = "TokensAfterTheSettingsAreIgnored",
                         .text = "0" + kSettings + " extra words 7",
                         .expected = kSet}),
    caseName);

TEST(KeywordFileReader, OnlyAddsToTheTable) {
  TextReadBuf file;
  file.attach("1 blue int x END");
  KeywordTable keywords = {{"x", "purple"}, {"y", "red"}};
  HighlightSettings settings;
  readKeywords(file, keywords, settings);
  EXPECT_EQ(keywords, (KeywordTable{{"int", "blue"}, {"x", "purple"}, {"y", "red"}}));
}

// The count's integer, as formatted extraction reads an int: white space, an optional sign and
// the digits up to the first byte that is none, which the next token starts with; no digits, a
// second sign or a number out of range fail, and every read after a failure takes nothing.
TEST(KeywordTokens, ReadsAnIntegerAsFormattedExtractionDoes) {
  struct Integer {
    std::string_view text;
    bool read;
    int value;              // when read
    std::string_view rest;  // the next token, when read
  };
  const Integer cases[] = {
      {"0", true, 0, ""},
      {"-0", true, 0, ""},
      {"+0", true, 0, ""},
      {" \t\n\v\f\r42 x", true, 42, "x"},
      {"007", true, 7, ""},
      {"0000000000000000000000002147483647", true, 2147483647, ""},
      {"2147483647", true, 2147483647, ""},
      {"+2147483647", true, 2147483647, ""},
      {"-2147483648", true, -2147483647 - 1, ""},
      {"12ab", true, 12, "ab"},
      {"-12-3", true, -12, "-3"},
      {"5+", true, 5, "+"},
      {"2147483648", false, 0, ""},
      {"-2147483649", false, 0, ""},
      {"99999999999999999999999", false, 0, ""},
      {"+-5", false, 0, ""},
      {"-+5", false, 0, ""},
      {"++5", false, 0, ""},
      {"--5", false, 0, ""},
      {"+", false, 0, ""},
      {"-", false, 0, ""},
      {"- 5", false, 0, ""},
      {"", false, 0, ""},
      {"   ", false, 0, ""},
      {"x1", false, 0, ""},
      {"\xD9\xA3", false, 0, ""},  // ARABIC-INDIC DIGIT THREE: no digit here
  };
  for (const Integer& c : cases) {
    KeywordTokens tokens(c.text);
    int value = 99;
    EXPECT_EQ(tokens.nextInt(value), c.read) << '"' << c.text << '"';
    EXPECT_EQ(tokens.failed(), !c.read) << '"' << c.text << '"';
    std::string rest = "unchanged";
    if (c.read) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
      if (!c.rest.empty()) {
        EXPECT_TRUE(tokens.next(rest));
        EXPECT_EQ(rest, c.rest) << '"' << c.text << '"';
      }
    } else {
      EXPECT_EQ(value, 99) << '"' << c.text << "\": unchanged";
      EXPECT_FALSE(tokens.next(rest)) << '"' << c.text << "\": nothing after a failure";
      EXPECT_FALSE(tokens.nextInt(value)) << '"' << c.text << '"';
      EXPECT_EQ(rest, "unchanged");
    }
  }
}

// The six bytes of white space separate tokens; every other byte, the NUL and those above 127
// too, is part of one.
TEST(KeywordTokens, EveryByteButTheSixSpacesIsPartOfAToken) {
  const std::string spaces = " \t\n\v\f\r";
  std::string word;
  for (int byte = 0; byte < 256; ++byte) {
    if (spaces.find(static_cast<char>(byte)) == std::string::npos) word += static_cast<char>(byte);
  }
  const std::string text = spaces + word + spaces + "x";
  KeywordTokens tokens(text);
  std::string token;
  EXPECT_TRUE(tokens.next(token));
  EXPECT_EQ(token, word);
  EXPECT_TRUE(tokens.next(token));
  EXPECT_EQ(token, "x");
  EXPECT_FALSE(tokens.next(token));
}

}  // namespace
}  // namespace javapage
