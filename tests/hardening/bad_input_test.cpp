// Input meant to break the program, end to end through the real javapage: binary files,
// huge lines and words, extreme counts in keyWords.txt, names that are directories, links or
// too long, console input that stops short or never ends its line. Every run must give the
// expected console text and exit code, leave the user's files byte for byte as they were,
// and create no file it should not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../e2e/case_table.h"
#include "large_files.h"
#include "support/page_model.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;

namespace javapage::e2e {
namespace {

using namespace std::string_literals;
using hardening::Piece;
using hardening::Pieces;

constexpr std::size_t kMiB = 1 << 20;

const std::string kSettingsWithNumbers =
    "\ncomment: green\ntext: black\nbackground: white\nstring: maroon\nclassname: purple\n"
    "linenumbers: yes\n";


// Standard output of a successful run on a source whose bytes are known.
std::string completedFor(const std::string& pageName, const std::string& sourceName,
                         const std::string& sourceBytes) {
  return completed(pageName, sourceName, model::figuresOf(model::readAsText(sourceBytes)));
}

// Bytes from a generator whose output the C++ standard fixes, so every host gets the same.
std::string randomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, Run) { check(GetParam()); }

// Names that reach the source or the page in unusual ways, or cannot reach any file.
INSTANTIATE_TEST_SUITE_P(Names, BadInput, testing::Values(
  Case{"SourceIsTheCurrentDirectory", {{"."}}, kPause, kNoSource, 1},
  Case{"SourceNameTooLong", {{std::string(300, 's') + ".java"}}, kPause, kNoSource, 1},
  Case{"PageNameTooLong", {{"A.java", std::string(300, 'p') + ".html"}, {{"A.java", "x\n"}}},
       kPause, kNoPage, 1},
  Case{"SourceThroughALink", {{"L.java"}, {{"A.java", "L x\n"}}, {}, {{"L.java", "A.java"}}},
       completedFor("L.html", "L.java", "L x\n"), "", 0,
       {{"L.html", page("L.html", "<font color=\"purple\">L</font> x")}}},
  Case{"SourceLinkWithItsTargetAsPage",
       {{"L.java", "A.java"}, {{"A.java", "x\n"}}, {}, {{"L.java", "A.java"}}}, kPause,
       kSameFile, 1},
  Case{"PageThroughALinkedDirectory",
       {{"A.java", "d/A.java"}, {{"A.java", "x\n"}}, {}, {{"d", "."}}}, kPause, kSameFile, 1},
  Case{"DotSlashSourceWithThePlainNameAsPage", {{"./A.java", "A.java"}, {{"A.java", "x\n"}}},
       kPause, kSameFile, 1},
  // The page takes the name up to the last dot, "./A", which has a dot and so no extension.
  Case{"DotSlashSourceAlone", {{"./A.java"}, {{"A.java", "A x\n"}}},
       completedFor("./A", "./A.java", "A x\n"), "", 0, {{"A", page("./A", "A x")}}},
  Case{"DanglingLinkAsSource", {{"L.java"}, {}, {}, {{"L.java", "gone.java"}}}, kPause,
       kNoSource, 1},
  Case{"PageIsALinkToADirectory",
       {{"A.java", "out.html"}, {{"A.java", "x\n"}}, {"d"}, {{"out.html", "d"}}}, kPause,
       kNoPage, 1}
), caseName<Case>);

// Console input that ends early, holds odd bytes or never ends its line.
INSTANTIATE_TEST_SUITE_P(Console, BadInput, testing::Values(
  Case{"InputEndsAtTheSecondPromptAfterEnter", {{}, {{"A.java", "x\n"}}, {}, {}, "A.java\n"},
       kPrompts + completedFor(".html", "A.java", "x\n"), "", 0, {{".html", page(".html", "x")}}},
  Case{"InputEndsRightAfterTheSecondName", {{}, {{"A.java", "x\n"}}, {}, {}, "A.java out"},
       kPrompts + completedFor("out.html", "A.java", "x\n"), "", 0,
       {{"out.html", page("out.html", "x")}}},
  Case{"InputOfOnlyWhiteSpace", {{}, {{"A.java", "x\n"}}, {}, {}, " \t\n\r\n\v\f \n"},
       kPrompts + kPause, kNoSource, 1},
  Case{"LongLineAtThePause", {{"A.java"}, {{"A.java", "x\n"}}, {}, {}, std::string(250, 'e') + "\n"},
       completedFor("A.html", "A.java", "x\n"), "", 0, {{"A.html", page("A.html", "x")}}},
  // Text after NUL is no part of a file name, so this page name names the source.
  Case{"NulInThePageNameLeavesTheSourceName",
       {{}, {{"A.java", "x\n"}}, {}, {}, "A.java A.java\0.html\n"s},
       kPrompts + kPause, kSameFile, 1},
  Case{"RandomBytesAsInput", {{}, {{"A.java", "x\n"}}, {}, {}, randomBytes(64 * 1024, 7)},
       kPrompts + kPause, kNoSource, 1},
  Case{"TenMegabyteName", {{}, {{"A.java", "x\n"}}, {}, {}, std::string(10 * kMiB, 'n') + "\n"},
       kPrompts + kPause, kNoSource, 1},
  Case{"TenMegabyteLineAfterTheNames",
       {{}, {{"A.java", "x\n"}}, {}, {}, "A.java out " + std::string(10 * kMiB, 'r') + "\n"},
       kPrompts + completedFor("out.html", "A.java", "x\n"), "", 0,
       {{"out.html", page("out.html", "x")}}}
), caseName<Case>);

const std::string kOnlyCrs(1000, '\r');

// Sources whose bytes are unusual; their pages are known exactly.
INSTANTIATE_TEST_SUITE_P(Source, BadInput, testing::Values(
  Case{"OnlyCarriageReturns", {{"A.java"}, {{"A.java", kOnlyCrs}}},
       completedFor("A.html", "A.java", kOnlyCrs), "", 0,
       {{"A.html", page("A.html", kOnlyCrs)}}},
  Case{"NulBytes", {{"A.java"}, {{"A.java", "\0A\0\"\0\n\0"s}}},
       completedFor("A.html", "A.java", "\0A\0\"\0\n\0"s), "", 0,
       {{"A.html", page("A.html", "\0<font color=\"purple\">A</font>\0"
                                  "<font color=\"maroon\">&quot;\0</font>\n\0"s)}}}
), caseName<Case>);

// keyWords.txt that is binary, empty by a Ctrl-Z, or whose group count is at or past the
// limits of a 32-bit number. The source is always "class A x green yes \"s\"".
const std::string kSource = "class A x green yes \"s\"\n";
const std::string kDefaultPage =
    page("A.html", "class <font color=\"purple\">A</font> x green yes "
                   "<font color=\"black\">&quot;s&quot;</font>");

Case keywordCase(std::string name, std::string keywords, std::string expectedPage) {
  return Case{std::move(name), {{"A.java"}, {{"A.java", kSource}}},
              completedFor("A.html", "A.java", kSource), "", 0,
              {{"A.html", std::move(expectedPage)}}, std::move(keywords)};
}

INSTANTIATE_TEST_SUITE_P(KeywordFile, BadInput, testing::Values(
  // A first token that is no number: every setting keeps its default.
  keywordCase("RandomBytes", "\0"s + randomBytes(64 * 1024, 3), kDefaultPage),
  keywordCase("StartsWithCtrlZ", "\x1A" "1 blue class END" + kSettingsWithNumbers, kDefaultPage),
  keywordCase("NulBytesInTokens",
              "1 bl\0ue class cl\0ss END c: g t: te\0xt b: b\0g s: s\0 n: n l: yes"s,
              page("A.html",
                   "<font color=\"te\0xt\">   1: </font><font color=\"bl\0ue\">class</font> "
                   "<font color=\"n\">A</font> x green yes <font color=\"s\0\">&quot;s&quot;"
                   "</font>"s,
                   {"", "b\0g"s, "te\0xt"s, true})),
  // The second group runs to the end of the file: the settings become its words.
  keywordCase("LargestCount", "2147483647 blue class END" + kSettingsWithNumbers,
              page("A.html", "<font color=\"blue\">class</font> <font color=\"purple\">A</font> x "
                             "<font color=\"comment:\">green</font> "
                             "<font color=\"comment:\">yes</font> "
                             "<font color=\"black\">&quot;s&quot;</font>")),
  keywordCase("CountJustPastTheLargest", "2147483648 blue class END" + kSettingsWithNumbers,
              kDefaultPage),
  keywordCase("SmallestCount", "-2147483648 c: C t: T b: B s: S n: N l: yes",
              page("A.html", "<font color=\"T\">   1: </font>class <font color=\"N\">A</font> x "
                             "green yes <font color=\"S\">&quot;s&quot;</font>",
                   {"", "B", "T", true})),
  keywordCase("CountOfElevenDigits", "99999999999 blue class END" + kSettingsWithNumbers,
              kDefaultPage)
), caseName<Case>);

// Files that open but fail when read or written, and resources that run out. A read error
// leaves the page with the lines read before it and its end; a failed page or a lack of
// memory ends the run with its message, and never with a signal or an abort.
std::string linesOf(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// More lines than a pipe holds, so that the writer is still writing when its reader goes.
const std::string kLongSource = linesOf("int x;\n", 100000);
const std::string kFirstLines = linesOf("int x;\n", 1000);
const std::string kWideLine(75, 'w');

INSTANTIATE_TEST_SUITE_P(Faults, BadInput, testing::Values(
  // Its first read fails with EIO, also through wine's _read. The dot keeps ".java" from
  // being added to the name.
  Case{"SourceIsProcSelfMem", {{"/proc/self/./mem", "out.html"}},
       kPause, problem("The .java file could not be read.\n"), 1,
       {{"out.html", page("out.html", "")}}},
  Case{"KeywordFileIsProcSelfMem",
       {{"A.java"}, {{"A.java", "x\n"}}, {}, {{"keyWords.txt", "/proc/self/./mem"}}},
       kPause, crlf("Could not read the key words file (keyWords.txt)\n"), 1, {}, ""},
  // An empty keyword file is read whole: every setting keeps its default.
  Case{"EmptyKeywordFile", {{"A.java"}, {{"A.java", kSource}, {"keyWords.txt", ""}}},
       completedFor("A.html", "A.java", kSource), "", 0, {{"A.html", kDefaultPage}}, ""},
  Case{"PageIsAPipeWhoseReaderCloses",
       {{"A.java", "p.html"}, {{"A.java", kLongSource}}, {}, {}, "", false, {"p.html"}},
       kPause, problem("The .html file could not be written.\n"), 1, {}, kPlainKeywords,
       "a named pipe is a POSIX file"},
  Case{"PagePastTheFileSizeLimit",
       {{"A.java"}, {{"A.java", kFirstLines}}, {}, {}, "", false, {}, false, 4096},
       kPause, problem("The .html file could not be written.\n"), 1,
       {{"A.html", page("A.html", kFirstLines.substr(0, kFirstLines.size() - 1)).substr(0, 4096)}},
       kPlainKeywords, "the file-size limit is POSIX's; under wine its signal ends wine"},
  // The names and the pause wait for input that comes late.
  Case{"NonBlockingConsolePipe",
       {{}, {{"A.java", "x\n"}}, {}, {}, "A.java out\n\n", false, {}, true},
       kPrompts + completedFor("out.html", "A.java", "x\n"), "", 0,
       {{"out.html", page("out.html", "x")}}},
  // Far more long lines than the summary's list keeps in memory; it lists them all in order.
  Case{"TenThousandLongLines", {{"A.java"}, {{"A.java", linesOf(kWideLine + "\n", 10000)}}},
       completedFor("A.html", "A.java", linesOf(kWideLine + "\n", 10000)), "", 0,
       {{"A.html", page("A.html", linesOf(kWideLine + "\n", 9999) + kWideLine)}}}
), caseName<Case>);

// Rows too large to build before they run.
struct LargeCase {
  std::string name;
  std::function<Case()> make;
};
void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeInput : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeInput, Run) {
  Case c = GetParam().make();
  if (programUnderTest().windows && !c.linuxOnly.empty()) GTEST_SKIP() << c.linuxOnly;
  check(c);
}

const std::string kTenMegabytes(10 * kMiB, 'w');

INSTANTIATE_TEST_SUITE_P(KeywordFile, LargeInput, testing::Values(
  // The word is collected whole, since the table holds it, and coloured; one byte longer and
  // it is plain.
  LargeCase{"TenMegabyteKeyword", [] {
    std::string source = "x " + kTenMegabytes + " " + kTenMegabytes + "x\n";
    return Case{"", {{"A.java"}, {{"A.java", source}}}, completedFor("A.html", "A.java", source),
                "", 0,
                {{"A.html", page("A.html", "x <font color=\"blue\">" + kTenMegabytes + "</font> " +
                                               kTenMegabytes + "x")}},
                "1 blue " + kTenMegabytes + " END" + kPlainKeywords.substr(1)};
  }},
  LargeCase{"TenMegabyteColour", [] {
    std::string source = "int x int\n";
    std::string font = "<font color=\"" + kTenMegabytes + "\">int</font>";
    return Case{"", {{"A.java"}, {{"A.java", source}}}, completedFor("A.html", "A.java", source),
                "", 0, {{"A.html", page("A.html", font + " x " + font)}},
                "1 " + kTenMegabytes + " int END" + kPlainKeywords.substr(1)};
  }},
  // A million keywords take more than 100 MB, in an address space of 64 MB.
  LargeCase{"MillionKeywordsInTooLittleMemory", [] {
    std::string keywords = "1 blue";
    for (int i = 0; i < 1'000'000; ++i) keywords += " w" + std::to_string(1'000'000 + i);
    Case c{"", {{"A.java"}, {{"A.java", "x\n"}}}, kPause, problem("Not enough memory.\n"), 1, {},
           keywords + " END" + kSettingsWithNumbers, "the address-space limit is POSIX's"};
    c.setup.addressSpaceLimit = 64 * kMiB;
    return c;
  }},
  // Leading zeros do not take a number out of range.
  LargeCase{"TenMegabyteCount", [] {
    std::string source = "int x\n";
    return Case{"", {{"A.java"}, {{"A.java", source}}}, completedFor("A.html", "A.java", source),
                "", 0,
                {{"A.html", page("A.html", "<font color=\"black\">   1: </font>"
                                           "<font color=\"blue\">int</font> x")}},
                std::string(10 * kMiB, '0') + "1 blue int END" + kSettingsWithNumbers};
  }}
), caseName<LargeCase>);

// A source of random bytes: the summary is worked out from the bytes; the page must hold one
// line per source line, each showing the same text as the line without colour.
struct BinaryCase {
  std::string name;
  std::string source;
};
void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }

// The page's text before text mode put a CR before every LF; a bare LF shows as "<LF>".
std::string withoutCrLf(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r') ? std::string("<LF>")
                                                                  : std::string(1, bytes[i]);
  }
  return text;
}

void expectPageShowsSource(const std::string& pageBytes, const std::string& text) {
  const model::Frame frame{"R.html"};
  std::string lf = withoutCrLf(pageBytes);
  const std::string head = model::pageHead(frame);
  ASSERT_TRUE(lf.starts_with(head) && lf.ends_with(model::kPageTail)) << "the page's frame";
  std::string_view body(lf);
  body = body.substr(head.size(), body.size() - head.size() - model::kPageTail.size());
  auto pageLines = model::linesOf(body);
  auto sourceLines = model::linesOf(text);
  ASSERT_EQ(pageLines.size(), sourceLines.size()) << "one page line per source line";
  for (std::size_t i = 0; i < pageLines.size(); ++i) {
    ASSERT_EQ(model::visibleText(pageLines[i], frame.text),
              model::visibleText(model::plainLine(sourceLines[i], i + 1, frame), frame.text))
        << "line " << i + 1;
  }
}

class BinarySource : public testing::TestWithParam<BinaryCase> {};

TEST_P(BinarySource, Run) {
  const BinaryCase& c = GetParam();
  e2e::Setup setup{{"R.java"}, {{"R.java", c.source}, {"keyWords.txt", kPlainKeywords}}};
  Outcome outcome = runProgram(setup);
  std::string text = model::readAsText(c.source);
  EXPECT_EQ(outcome.out, completed("R.html", "R.java", model::figuresOf(text)));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
  auto written = fileIn(outcome, "R.html");
  ASSERT_TRUE(written.has_value());
  expectPageShowsSource(*written, text);
  expectInputsUnchanged(setup, {{"R.html", ""}}, outcome);
}

std::string randomSourceWithoutCtrlZ() {
  std::string bytes = randomBytes(kMiB, 1);
  std::replace(bytes.begin(), bytes.end(), '\x1A', '\0');
  bytes.insert(bytes.size() / 2, 1000, '\0');
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(Random, BinarySource, testing::Values(
  BinaryCase{"BytesAndNulRuns", randomSourceWithoutCtrlZ()},
  BinaryCase{"BytesUpToTheFirstCtrlZ", randomBytes(kMiB, 2)}
), caseName<BinaryCase>);

// Sources too large to hold more than once: written to disk outside the run's directory and
// reached through links, their pages compared with the disk chunk by chunk.
struct HugeCase {
  std::string name;
  std::string keywords;
  Pieces source;
  std::uint64_t columns;  // the one line's width
  Pieces lines;           // the page's lines, without the frame
};
void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }

class HugeSource : public testing::TestWithParam<HugeCase> {};

TEST_P(HugeSource, Run) {
  const HugeCase& c = GetParam();
  testing_support::TemporaryDirectory outside("javapage-huge");
  const fs::path source = outside.path() / "Big.java";
  const fs::path target = outside.path() / "Big.html";
  hardening::writeFile(source, c.source);
  hardening::writeFile(target, {});
  ASSERT_EQ(fs::file_size(source), hardening::sizeOf(c.source));
  e2e::Setup setup{{"Big.java"}, {{"keyWords.txt", c.keywords}}, {},
              {{"Big.java", source.string()}, {"Big.html", target.string()}}};
  Outcome outcome = runProgram(setup);

  model::Figures figures{1, c.columns, {{1, static_cast<std::int64_t>(c.columns)}}};
  EXPECT_EQ(outcome.out, completed("Big.html", "Big.java", figures));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(hardening::differenceFrom(source, c.source), std::nullopt) << "the source";
  Pieces expected{{crlf(model::pageHead({"Big.html"}))}};
  expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  expected.push_back({crlf("\n" + model::kPageTail)});
  EXPECT_EQ(hardening::differenceFrom(target, expected), std::nullopt) << "the page";
  expectInputsUnchanged(setup, {}, outcome);
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 2);
}

// 62 bytes, 64 columns: every kind of byte that the conversion treats on its own. Repeated
// into a line of just over 64 MB.
const std::string kLinePattern =
    "int x\t= \"s<\" & y; /**/ a_90 plain words and digits 0123456789 ";
const std::string kLinePage =
    "<font color=\"blue\">int</font> x   = <font color=\"maroon\">&quot;s&lt;&quot;</font> "
    "&amp; y; <font color=\"green\">/**/</font>  a_90 plain words and "
    "digits 0123456789 ";
constexpr std::uint64_t kLineRepeats = 1'100'000;

INSTANTIATE_TEST_SUITE_P(Huge, HugeSource, testing::Values(
  HugeCase{"SixtyFourMegabyteLine", "1 blue int END" + kPlainKeywords.substr(1),
           {{kLinePattern, kLineRepeats}, {"\n"}}, 64 * kLineRepeats,
           {{kLinePage, kLineRepeats}}},
  // Starts with a keyword, but only the whole word is looked up.
  HugeCase{"HundredMegabyteWord", "1 blue class END" + kPlainKeywords.substr(1),
           {{"x = class"}, {std::string(kMiB, 'a'), 100}, {";\n"}}, 10 + 100 * kMiB,
           {{"x = class"}, {std::string(kMiB, 'a'), 100}, {";"}}}
), caseName<HugeCase>);

}  // namespace
}  // namespace javapage::e2e
