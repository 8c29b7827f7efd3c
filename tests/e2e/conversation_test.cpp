// The whole program as a user meets it: files, arguments and console input in; console text,
// exit code and files out, compared byte for byte.
#include <gtest/gtest.h>

#include "../example_keywords.h"
#include "case_table.h"

namespace javapage::e2e {
namespace {

const std::string& kNumberedKeywords = testing_support::kExampleKeywords;

class Conversation : public testing::TestWithParam<Case> {};

TEST_P(Conversation, Run) { check(GetParam()); }

// Which files a run uses, from the arguments or the prompts.
INSTANTIATE_TEST_SUITE_P(Names, Conversation, testing::Values(
  Case{"OneArgumentWithoutExtension", {{"Shapes"}, {{"Shapes.java", "Shapes\n"}}},
       completed("Shapes.html", "Shapes.java", {.lineCount = 1, .characterCount = 6}), "", 0,
       {{"Shapes.html", page("Shapes.html", "<font color=\"purple\">Shapes</font>")}}},
  Case{"OneArgumentDotJava", {{"Shapes.java"}, {{"Shapes.java", "Shapes\n"}}},
       completed("Shapes.html", "Shapes.java", {.lineCount = 1, .characterCount = 6}), "", 0,
       {{"Shapes.html", page("Shapes.html", "<font color=\"purple\">Shapes</font>")}}},
  Case{"OneArgumentOtherExtension", {{"Shapes.txt"}, {{"Shapes.txt", "Shapes\n"}}},
       completed("Shapes.html", "Shapes.txt", {.lineCount = 1, .characterCount = 6}), "", 0,
       {{"Shapes.html", page("Shapes.html", "<font color=\"purple\">Shapes</font>")}}},
  Case{"OneArgumentTwoDotsGivesPageWithoutExtension", {{"a.b.java"}, {{"a.b.java", "a b\n"}}},
       completed("a.b", "a.b.java", {.lineCount = 1, .characterCount = 3}), "", 0, {{"a.b", page("a.b", "a b")}}},
  Case{"OneArgumentDotInDirectoryOnly",
       {{"old.src/Shapes"}, {{"old.src/Shapes", "old Shapes\n"}}, {"old.src"}},
       completed("old.html", "old.src/Shapes", {.lineCount = 1, .characterCount = 10}), "", 0,
       {{"old.html", page("old.html", "<font color=\"purple\">old</font> Shapes")}}},
  Case{"OneArgumentOnlyExtension", {{".java"}, {{".java", "x\n"}}},
       completed(".html", ".java", {.lineCount = 1, .characterCount = 1}), "", 0, {{".html", page(".html", "x")}}},
  Case{"OneArgumentHtmlIsTheSourceItself", {{"Page.html"}, {{"Page.html", "x\n"}}},
       kPause, kSameFile, 1},
  Case{"TwoArguments", {{"A.java", "out"}, {{"A.java", "A\n"}}},
       completed("out.html", "A.java", {.lineCount = 1, .characterCount = 1}), "", 0,
       {{"out.html", page("out.html", "<font color=\"purple\">A</font>")}}},
  Case{"TwoEqualArguments", {{"A.java", "A.java"}, {{"A.java", "A\n"}}}, kPause, kSameFile, 1},
  Case{"TwoSpellingsOfOneFile", {{"A.java", "./A.java"}, {{"A.java", "A\n"}}}, kPause,
       kSameFile, 1},
  Case{"PageIsALinkToTheSource", {{"A.java", "B.java"}, {{"A.java", "A\n"}}, {}, {{"B.java", "A.java"}}},
       kPause, kSameFile, 1, {}, kPlainKeywords, "needs a symbolic link"},
  Case{"ThreeArgumentsUseNone", {{"A.java", "B.html", "C"}, {{"A.java", "A\n"}}}, kPause,
       kNoSource, 1},
  Case{"ThreeArgumentsConvertDotJava", {{"A.java", "B.html", "C"}, {{".java", "x\n"}}},
       completed(".html", ".java", {.lineCount = 1, .characterCount = 1}), "", 0, {{".html", page(".html", "x")}}},
  Case{"NameWithABlank", {{"my file.java"}, {{"my file.java", "x\n"}}},
       completed("my file.html", "my file.java", {.lineCount = 1, .characterCount = 1}), "", 0,
       {{"my file.html", page("my file.html", "x")}}},
  Case{"WildcardIsNotExpanded", {{"*.java"}, {{"a.java", "x\n"}}}, kPause, kNoSource, 1},
  Case{"PromptsBothNamesOnOneLine", {{}, {{"Shapes.java", "x\n"}}, {}, {}, "Shapes.java out.html rest\n"},
       kPrompts + completed("out.html", "Shapes.java", {.lineCount = 1, .characterCount = 1}), "", 0,
       {{"out.html", page("out.html", "x")}}},
  Case{"PromptsOneNamePerLine", {{}, {{"Shapes.java", "x\n"}}, {}, {}, "  Shapes\n\n\tout\n"},
       kPrompts + completed("out.html", "Shapes.java", {.lineCount = 1, .characterCount = 1}), "", 0,
       {{"out.html", page("out.html", "x")}}},
  Case{"PromptsInputEndsAfterFirstName", {{}, {{"Shapes.java", "x\n"}}, {}, {}, "Shapes"},
       kPrompts + completed(".html", "Shapes.java", {.lineCount = 1, .characterCount = 1}), "", 0,
       {{".html", page(".html", "x")}}},
  Case{"PromptsInputEndsAtOnce", {{}, {{"Shapes.java", "x\n"}}}, kPrompts + kPause, kNoSource, 1},
  Case{"PromptsCrLfInput", {{}, {{"Shapes.java", "x\n"}}, {}, {}, "Shapes\r\nout\r\n"},
       kPrompts + completed("out.html", "Shapes.java", {.lineCount = 1, .characterCount = 1}), "", 0,
       {{"out.html", page("out.html", "x")}}}
), caseName<Case>);

// Files that cannot be used, and the user's files that must survive that.
INSTANTIATE_TEST_SUITE_P(Failures, Conversation, testing::Values(
  Case{"SourceMissing", {{"Nothing"}}, kPause, kNoSource, 1},
  Case{"SourceIsADirectory", {{"Dir.java"}, {}, {"Dir.java"}}, kPause, kNoSource, 1},
  Case{"PageDirectoryMissing", {{"A.java", "nowhere/out.html"}, {{"A.java", "x\n"}}}, kPause,
       kNoPage, 1},
  Case{"PageIsADirectory", {{"A.java", "out.html"}, {{"A.java", "x\n"}}, {"out.html"}}, kPause,
       kNoPage, 1},
  // The dot keeps the name from being completed to /dev/full.html.
  Case{"PageCannotBeWritten", {{"A.java", "/dev/./full"}, {{"A.java", "x\n"}}}, kPause,
       problem("The .html file could not be written.\n"), 1, {}, kPlainKeywords,
       "needs /dev/full"},
  Case{"KeywordFileMissing", {{"A.java"}, {{"A.java", "x\n"}}}, kPause, kNoKeywords, 1, {}, ""},
  Case{"KeywordFileMissingShowsNoPrompt", {{}, {{"A.java", "x\n"}}, {}, {}, "A.java\n"}, kPause,
       kNoKeywords, 1, {}, ""},
  // Output is flushed before every read and every error line, so both appear in order.
  Case{"ConsoleOrderOnFailure", {{}, {}, {}, {}, "", true}, kPrompts + kNoSource + kPause, "", 1},
  Case{"ConsoleOrderWithoutKeywordFile", {{"A.java"}, {}, {}, {}, "", true}, kNoKeywords + kPause,
       "", 1, {}, ""},
  Case{"KeywordFileIsADirectory", {{"A.java"}, {{"A.java", "x\n"}}, {"keyWords.txt"}}, kPause,
       kNoKeywords, 1, {}, ""}
), caseName<Case>);

// How the source's bytes reach the page and the summary.
INSTANTIATE_TEST_SUITE_P(Text, Conversation, testing::Values(
  Case{"EmptySource", {{"A.java"}, {{"A.java", ""}}}, completed("A.html", "A.java", {.lineCount = 0, .characterCount = 0}),
       "", 0, {{"A.html", page("A.html", "")}}},
  Case{"CrLfSourceAndLoneCarriageReturns", {{"A.java"}, {{"A.java", "a\r\nb\r\r\n\rc\r"}}},
       completed("A.html", "A.java", {.lineCount = 3, .characterCount = 6}), "", 0,
       {{"A.html", page("A.html", "a\nb\r\n\rc\r")}}},
  Case{"LastLineWithoutLineFeed", {{"A.java"}, {{"A.java", "a\n\nb"}}},
       completed("A.html", "A.java", {.lineCount = 3, .characterCount = 2}), "", 0, {{"A.html", page("A.html", "a\n\nb")}}},
  Case{"CtrlZEndsTheSource", {{"A.java"}, {{"A.java", "ab\x1A" "cd\nmore\n"}}},
       completed("A.html", "A.java", {.lineCount = 1, .characterCount = 2}), "", 0, {{"A.html", page("A.html", "ab")}}},
  Case{"CtrlZFirst", {{"A.java"}, {{"A.java", "\x1A" "ab\n"}}},
       completed("A.html", "A.java", {.lineCount = 0, .characterCount = 0}), "", 0, {{"A.html", page("A.html", "")}}},
  Case{"TabsAtColumnsZeroToFour",
       {{"A.java"}, {{"A.java", "\tx\na\tx\nab\tx\nabc\tx\nabcd\tx\n\t\tx\n"}}},
       completed("A.html", "A.java", {.lineCount = 6, .characterCount = 38}), "", 0,
       {{"A.html", page("A.html", "    x\na   x\nab  x\nabc x\nabcd    x\n        x")}}},
  Case{"TabAfter72Letters", {{"A.java"}, {{"A.java", std::string(72, 'a') + "\t\n"}}},
       completed("A.html", "A.java", {.lineCount = 1, .characterCount = 76, .longLines = {{1, 76}}}),
       "", 0, {{"A.html", page("A.html", std::string(72, 'a') + "    ")}}},
  Case{"LinesOf74And75Columns",
       {{"A.java"}, {{"A.java", std::string(74, 'b') + "\n" + std::string(75, 'b') + "\n\n\t" +
                                    std::string(71, 'b') + "\n"}}},
       completed("A.html", "A.java",
                 {.lineCount = 4, .characterCount = 224, .longLines = {{2, 75}, {4, 75}}}),
       "", 0,
       {{"A.html", page("A.html", std::string(74, 'b') + "\n" + std::string(75, 'b') + "\n\n    " +
                                      std::string(71, 'b'))}}},
  Case{"EscapedCharactersAndHighBytes",
       {{"A.java"}, {{"A.java", "a&b<c>d\xB4\x80\xFF\n\"q\"\n"}}},
       completed("A.html", "A.java", {.lineCount = 2, .characterCount = 13}), "", 0,
       {{"A.html", page("A.html", "a&amp;b&lt;c&gt;d&acute;\x80\xFF\n"
                                  "<font color=\"maroon\">&quot;q&quot;</font>")}}},
  Case{"UTF8CharactersStayWholeLatin1AccentIsEscaped",
       {{"A.java"}, {{"A.java", "s = \"2024\xE5\xB9\xB4\"; // h\xC3\xB4tel\n\xB4 x\xB4\n"}}},
       completed("A.html", "A.java", {.lineCount = 2, .characterCount = 28}), "", 0,
       {{"A.html", page("A.html", "s = <font color=\"maroon\">&quot;2024\xE5\xB9\xB4&quot;</font>; "
                                  "<font color=\"green\">// h\xC3\xB4tel</font>\n"
                                  "&acute; x&acute;")}}},
  Case{"TitleIsNotEscaped", {{"A.java", "a&b.html"}, {{"A.java", "x\n"}}},
       completed("a&b.html", "A.java", {.lineCount = 1, .characterCount = 1}), "", 0, {{"a&b.html", page("a&b.html", "x")}}}
), caseName<Case>);

const std::string kDemo =
    "public class Demo {\n"
    "\t// a \"comment\" with class\n"
    "\tString s = \"class \\\"x\\\" // no\";\n"
    "/* block\n"
    "   spans */ int n; */\n"
    "}\n";

std::string numbered(int number) {
  return "<font color=\"black\">   " + std::to_string(number) + ": </font>";
}

const std::string kDemoPage = page(
    "Demo.html",
    numbered(1) + "<font color=\"blue\">public</font> <font color=\"blue\">class</font> "
                  "<font color=\"purple\">Demo</font> {\n" +
    numbered(2) + "    <font color=\"green\">// a &quot;comment&quot; with class</font>\n" +
    numbered(3) + "    String s = <font color=\"maroon\">&quot;class \\\"x\\\" // no&quot;</font>;\n" +
    numbered(4) + "<font color=\"green\">/* block\n" +
    numbered(5) + "   spans */</font>  <font color=\"blue\">int</font> n; */\n" +
    numbered(6) + "}");

// Colour and line numbers from keyWords.txt.
INSTANTIATE_TEST_SUITE_P(Colour, Conversation, testing::Values(
  Case{"KeywordsStringsCommentsAndLineNumbers", {{"Demo.java"}, {{"Demo.java", kDemo}}},
       completed("Demo.html", "Demo.java", {.lineCount = 6, .characterCount = 113}), "", 0, {{"Demo.html", kDemoPage}},
       kNumberedKeywords},
  Case{"KeywordFileWithCrLfAndCtrlZ", {{"Demo.java"}, {{"Demo.java", kDemo}}},
       completed("Demo.html", "Demo.java", {.lineCount = 6, .characterCount = 113}), "", 0, {{"Demo.html", kDemoPage}},
       crlf(kNumberedKeywords) + "\x1A" "linenumbers: no\n"},
  Case{"MalformedKeywordFileKeepsDefaults", {{"Demo.java"}, {{"Demo.java", "class Demo\n"}}},
       completed("Demo.html", "Demo.java", {.lineCount = 1, .characterCount = 10}), "", 0,
       {{"Demo.html", page("Demo.html", "class <font color=\"purple\">Demo</font>")}},
       "two\n1 blue class END\ncomment: a text: b background: c string: d classname: red "
       "linenumbers: yes\n"}
), caseName<Case>);

}  // namespace
}  // namespace javapage::e2e
