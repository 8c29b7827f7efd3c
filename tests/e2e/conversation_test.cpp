// The whole program as a user meets it: files, arguments and console input in; console text,
// exit code and files out, compared byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../example_keywords.h"
#include "case_table.h"

namespace javapage::e2e {
namespace {

const std::string& kNumberedKeywords = testing_support::kExampleKeywords;

class Conversation : public testing::TestWithParam<Case> {};

TEST_P(Conversation, Run) { check(GetParam()); }

// Which files a run uses, from the arguments or the prompts.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, Conversation, testing::Values(
  Case{.name = "OneArgumentWithoutExtension",
       .setup = {.args = {"Shapes"}, .files = {{"Shapes.java", "Shapes\n"}}},
       .out = completed("Shapes.html", "Shapes.java", {.lineCount = 1, .characterCount = 6}),
       .written = {{"Shapes.html", page("Shapes.html", "<font color=\"purple\">Shapes</font>")}}},
  Case{.name = "OneArgumentDotJava",
       .setup = {.args = {"Shapes.java"}, .files = {{"Shapes.java", "Shapes\n"}}},
       .out = completed("Shapes.html", "Shapes.java", {.lineCount = 1, .characterCount = 6}),
       .written = {{"Shapes.html", page("Shapes.html", "<font color=\"purple\">Shapes</font>")}}},
  Case{.name = "OneArgumentOtherExtension",
       .setup = {.args = {"Shapes.txt"}, .files = {{"Shapes.txt", "Shapes\n"}}},
       .out = completed("Shapes.html", "Shapes.txt", {.lineCount = 1, .characterCount = 6}),
       .written = {{"Shapes.html", page("Shapes.html", "<font color=\"purple\">Shapes</font>")}}},
  Case{.name = "OneArgumentTwoDotsGivesPageWithoutExtension",
       .setup = {.args = {"a.b.java"}, .files = {{"a.b.java", "a b\n"}}},
       .out = completed("a.b", "a.b.java", {.lineCount = 1, .characterCount = 3}),
       .written = {{"a.b", page("a.b", "a b")}}},
  Case{.name = "OneArgumentDotInDirectoryOnly",
       .setup = {.args = {"old.src/Shapes"}, .files = {{"old.src/Shapes", "old Shapes\n"}},
                 .directories = {"old.src"}},
       .out = completed("old.html", "old.src/Shapes", {.lineCount = 1, .characterCount = 10}),
       .written = {{"old.html", page("old.html", "<font color=\"purple\">old</font> Shapes")}}},
  Case{.name = "OneArgumentOnlyExtension",
       .setup = {.args = {".java"}, .files = {{".java", "x\n"}}},
       .out = completed(".html", ".java", {.lineCount = 1, .characterCount = 1}),
       .written = {{".html", page(".html", "x")}}},
  Case{.name = "OneArgumentHtmlIsTheSourceItself",
       .setup = {.args = {"Page.html"}, .files = {{"Page.html", "x\n"}}},
       .out = kPause, .err = kSameFile, .exitCode = 1},
  Case{.name = "TwoArguments",
       .setup = {.args = {"A.java", "out"}, .files = {{"A.java", "A\n"}}},
       .out = completed("out.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"out.html", page("out.html", "<font color=\"purple\">A</font>")}}},
  Case{.name = "TwoEqualArguments",
       .setup = {.args = {"A.java", "A.java"}, .files = {{"A.java", "A\n"}}},
       .out = kPause, .err = kSameFile, .exitCode = 1},
  Case{.name = "TwoSpellingsOfOneFile",
       .setup = {.args = {"A.java", "./A.java"}, .files = {{"A.java", "A\n"}}},
       .out = kPause, .err = kSameFile, .exitCode = 1},
  Case{.name = "PageIsALinkToTheSource",
       .setup = {.args = {"A.java", "B.java"}, .files = {{"A.java", "A\n"}},
                 .links = {{"B.java", "A.java"}}},
       .out = kPause, .err = kSameFile, .exitCode = 1},
  Case{.name = "ThreeArgumentsUseNone",
       .setup = {.args = {"A.java", "B.html", "C"}, .files = {{"A.java", "A\n"}}},
       .out = kPause, .err = kNoSource, .exitCode = 1},
  Case{.name = "ThreeArgumentsConvertDotJava",
       .setup = {.args = {"A.java", "B.html", "C"}, .files = {{".java", "x\n"}}},
       .out = completed(".html", ".java", {.lineCount = 1, .characterCount = 1}),
       .written = {{".html", page(".html", "x")}}},
  Case{.name = "NameWithABlank",
       .setup = {.args = {"my file.java"}, .files = {{"my file.java", "x\n"}}},
       .out = completed("my file.html", "my file.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"my file.html", page("my file.html", "x")}}},
  Case{.name = "WildcardIsNotExpanded",
       .setup = {.args = {"*.java"}, .files = {{"a.java", "x\n"}}},
       .out = kPause, .err = kNoSource, .exitCode = 1},
  // The Windows runtime splits the command line itself: a doubled quote inside quotes and a
  // backslash before a quote are each a quote in the argument, and the blank after them still
  // ends it, so that three arguments leave every name unused. The Linux program gets the split.
  Case{.name = "CommandLineWithADoubledQuoteInQuotes",
       .setup = {.args = {"A.java", "a\"b", "c"}, .files = {{".java", "x\n"}},
                 .windowsCommandLine = "A.java \"a\"\"b\" c"},
       .out = completed(".html", ".java", {.lineCount = 1, .characterCount = 1}),
       .written = {{".html", page(".html", "x")}}},
  Case{.name = "CommandLineWithABackslashBeforeAQuote",
       .setup = {.args = {"A.java", "a\"b", "c"}, .files = {{".java", "x\n"}},
                 .windowsCommandLine = "A.java a\\\"b c"},
       .out = completed(".html", ".java", {.lineCount = 1, .characterCount = 1}),
       .written = {{".html", page(".html", "x")}}},
  Case{.name = "PromptsBothNamesOnOneLine",
       .setup = {.files = {{"Shapes.java", "x\n"}}, .input = "Shapes.java out.html rest\n"},
       .out = kPrompts +
              completed("out.html", "Shapes.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"out.html", page("out.html", "x")}}},
  Case{.name = "PromptsOneNamePerLine",
       .setup = {.files = {{"Shapes.java", "x\n"}}, .input = "  Shapes\n\n\tout\n"},
       .out = kPrompts +
              completed("out.html", "Shapes.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"out.html", page("out.html", "x")}}},
  // Opening the page empties it: nothing of a longer page that was there stays after the new one.
  Case{.name = "ExistingLongerPageIsReplacedWhole",
       .setup = {.args = {"A.java"},
                 .files = {{"A.java", "x\n"}, {"A.html", std::string(100000, 'o') + "\n"}}},
       .out = completed("A.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"A.html", page("A.html", "x")}}},
  Case{.name = "PromptsInputEndsAfterFirstName",
       .setup = {.files = {{"Shapes.java", "x\n"}}, .input = "Shapes"},
       .out = kPrompts + completed(".html", "Shapes.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{".html", page(".html", "x")}}},
  Case{.name = "PromptsInputEndsAtOnce",
       .setup = {.files = {{"Shapes.java", "x\n"}}},
       .out = kPrompts + kPause, .err = kNoSource, .exitCode = 1},
  Case{.name = "PromptsCrLfInput",
       .setup = {.files = {{"Shapes.java", "x\n"}}, .input = "Shapes\r\nout\r\n"},
       .out = kPrompts +
              completed("out.html", "Shapes.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"out.html", page("out.html", "x")}}}
), caseName<Case>);
// clang-format on

// Batch lines that set variable to the short 8.3 name that "dir /x" lists for name: the fifth
// word of its line in wine's listing (date, time, AM or PM, size, short name, long name); what
// wine says of the volume goes nowhere. The batch stops with 99 when there is no short name, so
// that a row cannot pass on the long name.
std::string shortNameAs(const std::string& variable, const std::string& name) {
  return "@for /f \"tokens=5\" %%A in ('dir /x " + name + " 2^>nul ^| find \"" + name +
         "\"') do @set " + variable + "=%%A\r\n@if \"%" + variable + "%\"==\"\" exit /b 99\r\n" +
         "@if /i \"%" + variable + "%\"==\"" + name + "\" exit /b 99\r\n";
}

// Why rows of Windows names mean nothing on Linux.
const std::string kPastAFile = "Linux opens no file under a name that goes on past a file's";
const std::string kColonInAName = "a colon is a name's own byte on Linux";

// A page name, given beside the source A.java, that reaches the source B.java on Windows only
// and is refused there, touching neither.
Case refusedBesideB(const std::string& name, const std::string& page, const std::string& why) {
  return Case{.name = name,
              .setup = {.args = {"A.java", page}, .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}},
              .out = kPause,
              .err = kJavaPage,
              .exitCode = 1,
              .windowsOnly = why};
}

// "./" count times, then name: a link target that the system reads as name, made as long as
// needed.
std::string padded(std::size_t count, const std::string& name) {
  std::string target;
  for (std::size_t i = 0; i < count; ++i) target += "./";
  target += name;
  return target;
}

// links links in a row from page, each target padded with padding "./", the last to B.java.
std::vector<Link> chainToB(const std::string& page, std::size_t links, std::size_t padding) {
  std::vector<Link> chain;
  std::string from = page;
  for (std::size_t i = 1; i < links; ++i) {
    std::string next = "L";
    next += std::to_string(i);
    next += ".x";
    chain.push_back({from, padded(padding, next)});
    from = next;
  }
  chain.push_back({from, padded(padding, "B.java")});
  return chain;
}

Case linkedToB(const std::string& name, std::vector<Link> links,
               std::vector<std::string> directories = {}, std::string b = "B.java") {
  const std::string page = links.front().name;
  return Case{.name = name,
              .setup = {.args = {"A.java", page},
                        .files = {{"A.java", "x\n"}, {std::move(b), "y\n"}},
                        .directories = std::move(directories),
                        .links = std::move(links)},
              .out = kPause,
              .err = kJavaPage,
              .exitCode = 1};
}

// A page named like a Java source would overwrite one: such a name is refused after the source
// has been opened, whichever way it came, and no file is touched.
// clang-format off
INSTANTIATE_TEST_SUITE_P(JavaPage, Conversation, testing::Values(
  // What a shell's *.java gives in a folder of two sources.
  Case{.name = "TwoSources",
       .setup = {.args = {"Long.java", "Void.java"},
                 .files = {{"Long.java", "class Long\n"}, {"Void.java", "class Void\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "PageNamedOnlyDotJava",
       .setup = {.args = {"A.java", ".java"}, .files = {{"A.java", "x\n"}, {".java", "y\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "PageThatDoesNotExistYet",
       .setup = {.args = {"A.java", "New.java"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "CapitalLetters",
       .setup = {.args = {"A.java", "B.JAVA"}, .files = {{"A.java", "x\n"}, {"B.JAVA", "y\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "MixedCase",
       .setup = {.args = {"A.java", "b.jAvA"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "OneArgumentDerivesAJavaPage",
       .setup = {.args = {"a.java.java"}, .files = {{"a.java.java", "x\n"}, {"a.java", "y\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "AtThePrompts",
       .setup = {.files = {{"A.java", "x\n"}, {"B.java", "y\n"}}, .input = "A.java B.java\n"},
       .out = kPrompts + kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "InADirectory",
       .setup = {.args = {"A.java", "old/B.java"},
                 .files = {{"A.java", "x\n"}, {"old/B.java", "y\n"}}, .directories = {"old"}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  // The page's name is held to the rule as the system resolves it: a link counts as the file
  // it leads to, through any number of links, and so does standard input's name (with a dot,
  // which keeps it from being completed with .html).
  Case{.name = "LinkToASource",
       .setup = {.args = {"A.java", "link.html"},
                 .files = {{"A.java", "x\n"}, {"B.java", "y\n"}},
                 .links = {{"link.html", "B.java"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "ChainOfLinksToASource",
       .setup = {.args = {"A.java", "first.html"},
                 .files = {{"A.java", "x\n"}, {"old/B.java", "y\n"}},
                 .directories = {"old", "sub"},
                 .links = {{"first.html", "sub/second.html"}, {"sub/second.html", "../old/B.java"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  // Chains the system follows whatever their joined text: one of long targets, one of many
  // short ones that add up past PATH_MAX, one through folders, and one target of over 256 bytes.
  linkedToB("LongChainOfLinksToASource",
            {{"L0.x", padded(2000, "L1.x")}, {"L1.x", padded(60, "L2.x")}, {"L2.x", "B.java"}}),
  linkedToB("ShortLinksPastPathMaxToASource", chainToB("L0.x", 30, 100)),
  linkedToB("ThreeLinksThroughFoldersToASource",
            {{"first.html", "sub/second.html"}, {"sub/second.html", "../old/third.html"},
             {"old/third.html", "B.java"}}, {"sub", "old"}, "old/B.java"),
  linkedToB("LinkTargetOverTwoHundredFiftySixBytes", {{"link.html", padded(150, "B.java")}}),
  Case{.name = "LinkToASourceNotThereYet",
       .setup = {.args = {"A.java", "link.html"}, .files = {{"A.java", "x\n"}},
                 .links = {{"link.html", "New.java"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1},
  Case{.name = "StandardInputIsASource",
       .setup = {.args = {"A.java", "/dev/./stdin"},
                 .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}, .inputFrom = "B.java"},
       .out = kPause, .err = kJavaPage, .exitCode = 1, .linuxOnly = "needs /dev/stdin"},
  Case{.name = "StandardInputsDescriptorIsASource",
       .setup = {.args = {"A.java", "/proc/./self/fd/0"},
                 .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}, .inputFrom = "B.java"},
       .out = kPause, .err = kJavaPage, .exitCode = 1, .linuxOnly = "needs /proc"},
  // A link to a page is a page; a hard link is a name of its own, chosen by the user.
  Case{.name = "LinkToAPage",
       .setup = {.args = {"A.java", "link.html"}, .files = {{"A.java", "x\n"}},
                 .links = {{"link.html", "real.html"}}},
       .out = completed("link.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"real.html", page("link.html", "x")}},
       },
  Case{.name = "HardLinkToASourceIsANameOfItsOwn",
       .setup = {.args = {"A.java", "second.html"},
                 .files = {{"A.java", "x\n"}, {"B.java", "y\n"}},
                 .hardLinks = {{"second.html", "B.java"}}},
       .out = completed("second.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"second.html", page("second.html", "x")}, {"B.java", page("second.html", "x")}},
       },
  // The source is opened first, and its failure is the one reported.
  Case{.name = "SourceMissing",
       .setup = {.args = {"Missing.java", "B.java"}, .files = {{"B.java", "y\n"}}},
       .out = kPause, .err = kNoSource, .exitCode = 1},
  // The same file is told first.
  Case{.name = "TheSourceItself",
       .setup = {.args = {"A.java", "./A.java"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = kSameFile, .exitCode = 1},
  Case{.name = "DirectoryPartEndsInJava",
       .setup = {.args = {"A.java", "x.java/A.html"}, .files = {{"A.java", "x\n"}},
                 .directories = {"x.java"}},
       .out = completed("x.java/A.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"x.java/A.html", page("x.java/A.html", "x")}}},
  Case{.name = "JavaxIsAnotherExtension",
       .setup = {.args = {"A.java", "B.javax"}, .files = {{"A.java", "x\n"}}},
       .out = completed("B.javax", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"B.javax", page("B.javax", "x")}}},
  Case{.name = "JavaWithoutItsDotIsAName",
       .setup = {.args = {"A.java", "Bjava"}, .files = {{"A.java", "x\n"}}},
       .out = completed("Bjava.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"Bjava.html", page("Bjava.html", "x")}}},
  // Windows drops trailing dots and blanks from a file name: B.java. is B.java there.
  Case{.name = "TrailingDot",
       .setup = {.args = {"A.java", "B.java."}, .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1,
       .windowsOnly = "Linux keeps a trailing dot: B.java. is a name of its own there"},
  Case{.name = "TrailingBlanksAndDots",
       .setup = {.args = {"A.java", "B.Java . ."}, .files = {{"A.java", "x\n"}, {"B.Java", "y\n"}}},
       .out = kPause, .err = kJavaPage, .exitCode = 1,
       .windowsOnly = "Linux keeps trailing blanks and dots in a name"},
  // Windows collapses dot segments, also after a file's name, before it opens a name, and a
  // colon in the last component names a stream of the file before it.
  refusedBesideB("DotSegmentAfterASource", "B.java\\.", kPastAFile),
  refusedBesideB("DotSegmentAfterASourceWithASlash", "B.java/.", kPastAFile),
  refusedBesideB("TwoDotSegmentsAfterASource", "B.java\\.\\.", kPastAFile),
  refusedBesideB("FolderAndParentAfterASource", "B.java\\x\\..", kPastAFile),
  refusedBesideB("FolderAndParentAfterASourceWithSlashes", "B.java/x/..", kPastAFile),
  Case{.name = "ParentOfAFolderThenASource",
       .setup = {.args = {"A.java", "sub\\..\\B.java\\."},
                 .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}, .directories = {"sub"}},
       .out = kPause, .err = kJavaPage, .exitCode = 1,
       .windowsOnly = kPastAFile},
  refusedBesideB("SourcesOwnDataStream", "B.java::$DATA", kColonInAName),
  refusedBesideB("StreamOfASource", "B.java:page.html", kColonInAName),
  // The short 8.3 names, as the system makes them at the time (wine makes its own).
  Case{.name = "ShortNameOfASource",
       .setup = {.files = {{"A.java", "x\n"}, {"B.java", "y\n"}},
                 .windowsCommandLine = "A.java %SHORT%",
                 .windowsBatchStart = shortNameAs("SHORT", "B.java")},
       .out = kPause, .err = kJavaPage, .exitCode = 1,
       .windowsOnly = "Linux has no short names"},
  Case{.name = "ShortNameOfALongNamedSource",
       .setup = {.files = {{"A.java", "x\n"}, {"LongName.java", "y\n"}},
                 .windowsCommandLine = "A.java %SHORT%",
                 .windowsBatchStart = shortNameAs("SHORT", "LongName.java")},
       .out = kPause, .err = kJavaPage, .exitCode = 1,
       .windowsOnly = "Linux has no short names"},
  // What still converts: another extension, a full stop that is no dot, a folder named .java.
  Case{.name = "FullwidthFullStopBeforeJava",
       .setup = {.args = {"A.java", "B．java"}, .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}},
       .out = completed("B．java.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"B．java.html", page("B&#xFF0E;java.html", "x")}}},
  Case{.name = "FolderEndsInJavaWithABackslash",
       .setup = {.args = {"A.java", "x.java\\A.html"}, .files = {{"A.java", "x\n"}},
                 .directories = {"x.java"}},
       .out = completed("x.java\\A.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"x.java/A.html", page("x.java\\A.html", "x")}},
       .windowsOnly = "a backslash is a name's own byte on Linux"},
  Case{.name = "TrailingDotIsPartOfTheName",
       .setup = {.args = {"A.java", "B.java."}, .files = {{"A.java", "x\n"}, {"B.java", "y\n"}}},
       .out = completed("B.java.", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"B.java.", page("B.java.", "x")}},
       .linuxOnly = "Windows drops a trailing dot: B.java. is B.java there"}
), caseName<Case>);
// clang-format on

// Files that cannot be used, and the user's files that must survive that.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Failures, Conversation, testing::Values(
  Case{.name = "SourceMissing",
       .setup = {.args = {"Nothing"}},
       .out = kPause, .err = kNoSource, .exitCode = 1},
  Case{.name = "SourceIsADirectory",
       .setup = {.args = {"Dir.java"}, .directories = {"Dir.java"}},
       .out = kPause, .err = kNoSource, .exitCode = 1},
  Case{.name = "PageDirectoryMissing",
       .setup = {.args = {"A.java", "nowhere/out.html"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = kNoPage, .exitCode = 1},
  Case{.name = "PageIsADirectory",
       .setup = {.args = {"A.java", "out.html"}, .files = {{"A.java", "x\n"}},
                 .directories = {"out.html"}},
       .out = kPause, .err = kNoPage, .exitCode = 1},
  // The dot keeps the name from being completed to /dev/full.html.
  Case{.name = "PageCannotBeWritten",
       .setup = {.args = {"A.java", "/dev/./full"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = problem("The .html file could not be written.\n"), .exitCode = 1,
       .linuxOnly = "needs /dev/full"},
  Case{.name = "KeywordFileMissing",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = kNoKeywords, .exitCode = 1, .keywords = ""},
  Case{.name = "KeywordFileMissingShowsNoPrompt",
       .setup = {.files = {{"A.java", "x\n"}}, .input = "A.java\n"},
       .out = kPause, .err = kNoKeywords, .exitCode = 1, .keywords = ""},
  // Output is flushed before every read and every error line, so both appear in order.
  Case{.name = "ConsoleOrderOnFailure",
       .setup = {.oneConsole = true},
       .out = kPrompts + kNoSource + kPause, .exitCode = 1},
  Case{.name = "ConsoleOrderWithoutKeywordFile",
       .setup = {.args = {"A.java"}, .oneConsole = true},
       .out = kNoKeywords + kPause, .exitCode = 1, .keywords = ""},
  Case{.name = "KeywordFileIsADirectory",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}, .directories = {"keyWords.txt"}},
       .out = kPause, .err = kNoKeywords, .exitCode = 1, .keywords = ""}
), caseName<Case>);
// clang-format on

// How the source's bytes reach the page and the summary.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Text, Conversation, testing::Values(
  Case{.name = "EmptySource",
       .setup = {.args = {"A.java"}, .files = {{"A.java", ""}}},
       .out = completed("A.html", "A.java", {.lineCount = 0, .characterCount = 0}),
       .written = {{"A.html", page("A.html", "")}}},
  Case{.name = "CrLfSourceAndLoneCarriageReturns",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "a\r\nb\r\r\n\rc\r"}}},
       .out = completed("A.html", "A.java", {.lineCount = 3, .characterCount = 6}),
       .written = {{"A.html", page("A.html", "a\nb\r\n\rc\r")}}},
  Case{.name = "LastLineWithoutLineFeed",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "a\n\nb"}}},
       .out = completed("A.html", "A.java", {.lineCount = 3, .characterCount = 2}),
       .written = {{"A.html", page("A.html", "a\n\nb")}}},
  Case{.name = "CtrlZEndsTheSource",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "ab\x1A" "cd\nmore\n"}}},
       .out = completed("A.html", "A.java", {.lineCount = 1, .characterCount = 2}),
       .written = {{"A.html", page("A.html", "ab")}}},
  Case{.name = "CtrlZFirst",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "\x1A" "ab\n"}}},
       .out = completed("A.html", "A.java", {.lineCount = 0, .characterCount = 0}),
       .written = {{"A.html", page("A.html", "")}}},
  Case{.name = "TabsAtColumnsZeroToFour",
       .setup = {.args = {"A.java"},
                 .files = {{"A.java", "\tx\na\tx\nab\tx\nabc\tx\nabcd\tx\n\t\tx\n"}}},
       .out = completed("A.html", "A.java", {.lineCount = 6, .characterCount = 38}),
       .written = {{"A.html", page("A.html", "    x\na   x\nab  x\nabc x\nabcd    x\n        x")}}},
  Case{.name = "TabAfter72Letters",
       .setup = {.args = {"A.java"}, .files = {{"A.java", std::string(72, 'a') + "\t\n"}}},
       .out = completed("A.html", "A.java",
                        {.lineCount = 1, .characterCount = 76, .longLines = {{1, 76}}}),
       .written = {{"A.html", page("A.html", std::string(72, 'a') + "    ")}}},
  Case{.name = "LinesOf74And75Columns",
       .setup = {.args = {"A.java"},
                 .files = {{"A.java", std::string(74, 'b') + "\n" + std::string(75, 'b') +
                                          "\n\n\t" + std::string(71, 'b') + "\n"}}},
       .out = completed("A.html", "A.java",
                        {.lineCount = 4, .characterCount = 224, .longLines = {{2, 75}, {4, 75}}}),
       .written = {{"A.html", page("A.html", std::string(74, 'b') + "\n" + std::string(75, 'b') +
                                                 "\n\n    " + std::string(71, 'b'))}}},
  Case{.name = "EscapedCharactersAndHighBytes",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "a&b<c>d\xB4\x80\xFF\n\"q\"\n"}}},
       .out = completed("A.html", "A.java", {.lineCount = 2, .characterCount = 13}),
       .written = {{"A.html", page("A.html", "a&amp;b&lt;c&gt;d&acute;\x80\xFF\n"
                                             "<font color=\"maroon\">&quot;q&quot;</font>")}}},
  Case{.name = "UTF8CharactersAreReferencesLatin1AccentIsEscaped",
       .setup = {.args = {"A.java"},
                 .files = {{"A.java", "s = \"2024\xE5\xB9\xB4\"; // h\xC3\xB4tel\n\xB4 x\xB4"
                                      " \xE5\xB4\x42 \xEF\xBB\xBF\xC2\x85\n"}}},
       .out = completed("A.html", "A.java", {.lineCount = 2, .characterCount = 38}),
       .written = {{"A.html", page("A.html",
                                   "s = <font color=\"maroon\">&quot;2024&#x5E74;&quot;</font>"
                                   "; <font color=\"green\">// h&#xF4;tel</font>\n"
                                   "&acute; x&acute; \xE5&acute;B &#xFEFF;\xC2\x85")}}},
  Case{.name = "TitleWritesUTF8CharactersAsReferences",
       .setup = {.args = {"A.java", "R\xC3\xA9sum\xC3\xA9\xE4\xB8\xAD.html"}, .files = {{"A.java", "x\n"}}},
       .out = completed("R\xC3\xA9sum\xC3\xA9\xE4\xB8\xAD.html", "A.java",
                        {.lineCount = 1, .characterCount = 1}),
       .written = {{"R\xC3\xA9sum\xC3\xA9\xE4\xB8\xAD.html", page("R&#xE9;sum&#xE9;&#x4E2D;.html", "x")}}},
  Case{.name = "TitleIsNotEscaped",
       .setup = {.args = {"A.java", "a&b.html"}, .files = {{"A.java", "x\n"}}},
       .out = completed("a&b.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"a&b.html", page("a&b.html", "x")}}},
  // The title's line feed is a line end of the page as any other: CR LF.
  Case{.name = "TitleKeepsTextMode",
       .setup = {.args = {"A.java", "a\nb.html"}, .files = {{"A.java", "x\n"}}},
       .out = completed("a\nb.html", "A.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"a\nb.html", page("a\nb.html", "x")}},
       .linuxOnly = "a Windows file name cannot hold a line feed"}
), caseName<Case>);
// clang-format on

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

// clang-format off
const std::string kDemoPage = page(
    "Demo.html",
    numbered(1) + "<font color=\"blue\">public</font> <font color=\"blue\">class</font> "
                  "<font color=\"purple\">Demo</font> {\n" +
    numbered(2) + "    <font color=\"green\">// a &quot;comment&quot; with class</font>\n" +
    numbered(3) + "    String s = <font color=\"maroon\">&quot;class \\\"x\\\" // no&quot;</font>;\n" +
    numbered(4) + "<font color=\"green\">/* block\n" +
    numbered(5) + "   spans */</font>  <font color=\"blue\">int</font> n; */\n" +
    numbered(6) + "}");
// clang-format on

// Colour and line numbers from keyWords.txt.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Colour, Conversation, testing::Values(
  Case{.name = "KeywordsStringsCommentsAndLineNumbers",
       .setup = {.args = {"Demo.java"}, .files = {{"Demo.java", kDemo}}},
       .out = completed("Demo.html", "Demo.java", {.lineCount = 6, .characterCount = 113}),
       .written = {{"Demo.html", kDemoPage}}, .keywords = kNumberedKeywords},
  Case{.name = "KeywordFileWithCrLfAndCtrlZ",
       .setup = {.args = {"Demo.java"}, .files = {{"Demo.java", kDemo}}},
       .out = completed("Demo.html", "Demo.java", {.lineCount = 6, .characterCount = 113}),
       .written = {{"Demo.html", kDemoPage}},
       .keywords = crlf(kNumberedKeywords) + "\x1A" "linenumbers: no\n"},
  Case{.name = "MalformedKeywordFileKeepsDefaults",
       .setup = {.args = {"Demo.java"}, .files = {{"Demo.java", "class Demo\n"}}},
       .out = completed("Demo.html", "Demo.java", {.lineCount = 1, .characterCount = 10}),
       .written = {{"Demo.html", page("Demo.html", "class <font color=\"purple\">Demo</font>")}},
       .keywords = "two\n1 blue class END\ncomment: a text: b background: c string: d "
                   "classname: red linenumbers: yes\n"},
  // The class name's own colour replaces the one its listing gives it.
  Case{.name = "ClassNameListedUnderAnotherColour",
       .setup = {.args = {"Demo.java"}, .files = {{"Demo.java", "class Demo\n"}}},
       .out = completed("Demo.html", "Demo.java", {.lineCount = 1, .characterCount = 10}),
       .written = {{"Demo.html", page("Demo.html", "<font color=\"red\">class</font> "
                                                   "<font color=\"purple\">Demo</font>")}},
       .keywords = "1 red class Demo END\n"}
), caseName<Case>);
// clang-format on

// Lines around the 64 KiB buffer that the page is written through: page lines of 65,534 to
// 65,537 bytes, so that a line's CR LF falls before, across and after the buffer's end. Each
// size comes once as a run of plain bytes and once as entities, which reach the buffer in the
// page line's 16 KiB pieces.
Case bufferEdges() {
  std::string source = "x\n";
  std::string lines = "x";
  Figures figures{.lineCount = 1, .characterCount = 1};
  auto add = [&](const std::string& line, const std::string& shown) {
    source += line + "\n";
    lines += "\n" + shown;
    ++figures.lineCount;
    figures.characterCount += line.size();
    figures.longLines.emplace_back(figures.lineCount, line.size());
  };
  for (std::size_t bytes = 65534; bytes <= 65537; ++bytes) {
    add(std::string(bytes, '.'), std::string(bytes, '.'));
  }
  std::string entities;
  for (int i = 0; i < 16383; ++i) entities += "&lt;";
  for (std::size_t bytes = 65534; bytes <= 65537; ++bytes) {
    std::string rest(bytes - entities.size(), '.');
    add(std::string(16383, '<') + rest, entities + rest);
  }
  return Case{.name = "PageLinesAroundTheOutputBufferSize",
              .setup = {.args = {"A.java"}, .files = {{"A.java", source}}},
              .out = completed("A.html", "A.java", figures),
              .written = {{"A.html", page("A.html", lines)}}};
}

INSTANTIATE_TEST_SUITE_P(Buffers, Conversation, testing::Values(bufferEdges()), caseName<Case>);

const std::string kOneLine = completed("A.html", "A.java", {.lineCount = 1, .characterCount = 1});
const std::string kOneLinePage = page("A.html", "x");

// How the program meets the system: the mode of the page it makes, a standard input that is
// closed, and files that permissions keep from it. Root may read and write whatever the
// permissions say, so some rows only mean something to another user.
// clang-format off
INSTANTIATE_TEST_SUITE_P(System, Conversation, testing::Values(
  Case{.name = "NewPageFollowsTheUmask027",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}, .umask = 027},
       .out = kOneLine, .written = {{"A.html", kOneLinePage}},
       .linuxOnly = "wine's server creates the files, under its own umask",
       .modes = {{"A.html", 0640}}},
  Case{.name = "NewPageFollowsTheUmask0",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}, .umask = 0},
       .out = kOneLine, .written = {{"A.html", kOneLinePage}},
       .linuxOnly = "wine's server creates the files, under its own umask",
       .modes = {{"A.html", 0666}}},
  // The keyword file, and then the source, get descriptor 0; the prompts and the pause find
  // the end of input.
  Case{.name = "ClosedStandardInput",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}, .closedInput = true},
       .out = kOneLine, .written = {{"A.html", kOneLinePage}}},
  // The source then has descriptor 0, and the page that names it must still be refused.
  Case{.name = "ClosedStandardInputAndThePageIsTheSource",
       .setup = {.args = {"A.java", "A.java"}, .files = {{"A.java", "x\n"}}, .closedInput = true},
       .out = kPause, .err = kSameFile, .exitCode = 1},
  // Closed standard descriptors are the null device to the program: no file it opens takes
  // one's number, so no console text goes into a file, and the page is the ordinary one.
  Case{.name = "ClosedStandardOutput",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}, .closedOutput = true},
       .written = {{"A.html", kOneLinePage}}},
  Case{.name = "ClosedStandardError",
       .setup = {.args = {"A.java", "B.java"}, .files = {{"A.java", "x\n"}, {"B.java", "y\n"}},
                 .closedError = true},
       .out = kPause, .exitCode = 1},
  Case{.name = "ClosedStandardStreams",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}}, .closedInput = true,
                 .closedOutput = true, .closedError = true},
       .written = {{"A.html", kOneLinePage}}},
  Case{.name = "ClosedStandardInputAtThePrompts",
       .setup = {.files = {{".java", "x\n"}}, .closedInput = true},
       .out = kPrompts + completed(".html", ".java", {.lineCount = 1, .characterCount = 1}),
       .written = {{".html", page(".html", "x")}}},
  Case{.name = "ReadOnlySourceAndKeywordFile",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                 .permissions = {{"A.java", 0444}, {"keyWords.txt", 0444}}},
       .out = kOneLine, .written = {{"A.html", kOneLinePage}},
       .modes = {{"A.java", 0444}, {"keyWords.txt", 0444}}},
  Case{.name = "SourceNotReadable",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                 .permissions = {{"A.java", 0}}},
       .out = kPause, .err = kNoSource, .exitCode = 1,
       .linuxOnly = "POSIX permission bits", .unprivilegedOnly = "root reads any file"},
  Case{.name = "KeywordFileNotReadable",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                 .permissions = {{"keyWords.txt", 0}}},
       .out = kPause, .err = kNoKeywords, .exitCode = 1,
       .linuxOnly = "POSIX permission bits", .unprivilegedOnly = "root reads any file"},
  Case{.name = "PageNotWritable",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}, {"A.html", "old page\n"}},
                 .permissions = {{"A.html", 0444}}},
       .out = kPause, .err = kNoPage, .exitCode = 1,
       .linuxOnly = "POSIX permission bits", .unprivilegedOnly = "root writes any file"},
  Case{.name = "DirectoryNotWritable",
       .setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                 .permissions = {{".", 0555}}},
       .out = kPause, .err = kNoPage, .exitCode = 1,
       .linuxOnly = "POSIX permission bits", .unprivilegedOnly = "root writes in any directory"}
), caseName<Case>);
// clang-format on

using namespace std::chrono_literals;
constexpr auto kWaiting = 300ms;  // long enough to see that the program waits
constexpr auto kLimit = 30s;      // what must happen happens well within this, under wine too

const std::string kFirstPrompt = "Enter the .java file name: ";

// The names come from the command line: the pause waits until typed has reached it, and typed
// ends it, or it waits on until a line feed comes.
std::function<void(Dialogue&)> atThePause(const std::string& typed, bool endsThePause) {
  return [=](Dialogue& program) {
    ASSERT_TRUE(program.showsWithin(kPause, kLimit)) << program.output();
    EXPECT_EQ(program.file("A.html"), kOneLinePage) << "the page is whole before the pause";
    ASSERT_TRUE(program.stillRunningAfter(kWaiting)) << "the pause waits for input";
    program.type(typed);
    if (!endsThePause) {
      EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the pause still waits";
      program.type("\n");
    }
    EXPECT_TRUE(program.endsWithin(kLimit)) << "the pause has ended";
  };
}

// Both names typed at the prompts, one to a line: each prompt waits, then the page is written
// and the summary shown while the pause waits.
void namesOneToALine(Dialogue& program) {
  ASSERT_TRUE(program.showsWithin(kFirstPrompt, kLimit)) << program.output();
  EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the first prompt waits";
  program.type("A.java\n");
  ASSERT_TRUE(program.showsWithin(kPrompts, kLimit)) << program.output();
  EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the second prompt waits";
  EXPECT_FALSE(program.file("out.html").has_value()) << "no page before its name";
  program.type("out\n");
  ASSERT_TRUE(program.showsWithin(
      completed("out.html", "A.java", {.lineCount = 1, .characterCount = 1}), kLimit))
      << program.output();
  EXPECT_EQ(program.file("out.html"), page("out.html", "x")) << "the page is whole";
  EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the pause waits";
  program.type("\n");
  EXPECT_TRUE(program.endsWithin(kLimit)) << "Enter has ended the pause";
}

// Both names on one line whose rest, after the second name and before its line feed, is
// restLength characters long. The prompts discard at most 100 of them: a line feed left over
// ends the pause at once.
std::function<void(Dialogue&)> namesLineWithARest(std::size_t restLength, bool pauseWaits) {
  return [=](Dialogue& program) {
    ASSERT_TRUE(program.showsWithin(kFirstPrompt, kLimit)) << program.output();
    program.type("A.java out " + std::string(restLength - 1, 'r') + "\n");
    ASSERT_TRUE(program.showsWithin(kPause, kLimit)) << program.output();
    if (pauseWaits) {
      EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the names line was discarded whole";
      program.type("\n");
    }
    EXPECT_TRUE(program.endsWithin(kLimit)) << "the pause has ended";
  };
}

// The same line, its line feed not typed yet: fewer than 100 characters after the second name
// keep the prompts discarding until the line feed comes; 100 end the discarding, and the page
// is written without it.
std::function<void(Dialogue&)> namesLineWithoutItsLineFeed(std::size_t restLength) {
  return [=](Dialogue& program) {
    ASSERT_TRUE(program.showsWithin(kFirstPrompt, kLimit)) << program.output();
    program.type("A.java out " + std::string(restLength - 1, 'r'));
    if (restLength < 100) {
      EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the rest of the line is discarded";
      EXPECT_FALSE(program.file("out.html").has_value()) << "no page before the line's end";
      program.type("\n");
    }
    ASSERT_TRUE(program.showsWithin(kPause, kLimit)) << program.output();
    EXPECT_EQ(program.file("out.html"), page("out.html", "x")) << "the page is whole";
    EXPECT_TRUE(program.stillRunningAfter(kWaiting)) << "the pause waits";
    program.type("\n");
    EXPECT_TRUE(program.endsWithin(kLimit)) << "Enter has ended the pause";
  };
}

Case dialogueCase(std::string name, std::vector<std::string> args,
                  std::function<void(Dialogue&)> dialogue) {
  bool prompts = args.empty();
  std::string pageName = prompts ? "out.html" : "A.html";
  return Case{.name = std::move(name),
              .setup = {.args = std::move(args),
                        .files = {{"A.java", "x\n"}},
                        .dialogue = std::move(dialogue)},
              .out = (prompts ? kPrompts : "") +
                     completed(pageName, "A.java", {.lineCount = 1, .characterCount = 1}),
              .written = {{pageName, page(pageName, "x")}}};
}

// Console input that stays open, as a user's does: the program waits for it at the prompts
// and at the pause, which discards at most 100 characters.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Pause, Conversation, testing::Values(
  dialogueCase("PauseWaitsForEnter", {"A.java"}, atThePause("\n", true)),
  dialogueCase("PauseWaitsAfter99Characters", {"A.java"}, atThePause(std::string(99, 'e'), false)),
  dialogueCase("PauseEndsAfter100Characters", {"A.java"}, atThePause(std::string(100, 'e'), true)),
  dialogueCase("PauseEndsAfter101Characters", {"A.java"}, atThePause(std::string(101, 'e'), true)),
  dialogueCase("NamesOneToALineThenThePause", {}, namesOneToALine),
  dialogueCase("NamesLineWithARestOf99", {}, namesLineWithARest(99, true)),
  dialogueCase("NamesLineWithARestOf100", {}, namesLineWithARest(100, false)),
  dialogueCase("NamesLineWithARestOf101", {}, namesLineWithARest(101, false)),
  dialogueCase("NamesLineOf99WaitsForItsLineFeed", {}, namesLineWithoutItsLineFeed(99)),
  dialogueCase("NamesLineOf100EndsWithoutItsLineFeed", {}, namesLineWithoutItsLineFeed(100))
), caseName<Case>);
// clang-format on

}  // namespace
}  // namespace javapage::e2e
