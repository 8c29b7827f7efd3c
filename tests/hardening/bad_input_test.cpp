// Input meant to break the program, end to end through the real javapage: binary files,
// huge lines and words, extreme counts in keyWords.txt, names that are directories, links or
// too long, console input that stops short or never ends its line. Every run must give the
// expected console text and exit code, leave the user's files byte for byte as they were,
// create no file it should not, and end within its row's time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "e2e/case_table.h"
#include "large_files.h"
#include "support/keyword_text.h"
#include "support/page_model.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;

namespace javapage::e2e {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;
using hardening::Pieces;
using testing_support::group;
using testing_support::keywordText;
using testing_support::kSettings;
using testing_support::kSettingsWithNumbers;
using testing_support::settingsText;

constexpr std::size_t kMiB = 1 << 20;

// Generous: it only catches a run that hangs, and the runner kills one after three minutes.
constexpr std::chrono::seconds kHang = 120s;

// A file too large to hold more than once: written outside the run's directory, reached
// through a link of the same name, and compared with the disk chunk by chunk after the run.
struct LargeFile {
  std::string name;
  Pieces bytes{};                 // before the run
  std::optional<Pieces> after{};  // after it; the same bytes when not given
};

// One row of the table: the run as the end-to-end tables have it, under the row's name.
struct Row {
  std::string name;
  Case run{};
  // For a row that only needs a larger input: makes its run when the row runs, so that the
  // table holds no copy of the input.
  std::function<Case()> larger{};
  std::vector<LargeFile> outside{};
  std::chrono::seconds timeBound = kHang;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class BadInput : public testing::TestWithParam<Row> {};

TEST_P(BadInput, Run) {
  const Row& row = GetParam();
  Case c = row.larger ? row.larger() : row.run;
  c.name = row.name;
  testing_support::TemporaryDirectory outside("javapage-large");
  for (const LargeFile& file : row.outside) {
    const fs::path path = outside.path() / file.name;
    hardening::writeFile(path, file.bytes);
    ASSERT_EQ(fs::file_size(path), hardening::sizeOf(file.bytes)) << file.name;
    c.setup.links.push_back({file.name, path.string()});
  }

  const auto start = std::chrono::steady_clock::now();
  check(c);
  const auto took = std::chrono::steady_clock::now() - start;
  if (IsSkipped()) return;
  EXPECT_LT(took, row.timeBound) << "the run took too long";

  for (const LargeFile& file : row.outside) {
    EXPECT_EQ(
        hardening::differenceFrom(outside.path() / file.name, file.after.value_or(file.bytes)),
        std::nullopt)
        << file.name;
  }
  EXPECT_EQ(static_cast<std::size_t>(
                std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator())),
            row.outside.size())
      << "the files outside the run's directory afterwards";
}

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

std::string linesOf(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// The source of the keyword-file rows, and its page when every setting keeps its default.
const std::string kSource = "class A x green yes \"s\"\n";
const std::string kDefaultPage = page("A.html",
                                      "class <font color=\"purple\">A</font> x green yes "
                                      "<font color=\"black\">&quot;s&quot;</font>");

// kSource converted with keywords as keyWords.txt into expectedPage.
Case keywordRun(std::string keywords, std::string expectedPage) {
  return {.setup = {.args = {"A.java"}, .files = {{"A.java", kSource}}},
          .out = completedFor("A.html", "A.java", kSource),
          .written = {{"A.html", std::move(expectedPage)}},
          .keywords = std::move(keywords)};
}

// A source of random bytes R.java, whose summary and coloured page are worked out from its
// bytes by the page model.
Case modelledRun(const std::string& bytes) {
  const std::string text = model::readAsText(bytes);
  const std::map<std::string, std::string, std::less<>> className{{"R", "purple"}};
  const std::string lines =
      model::colouredPage(text, {.title = "R.html"},
                          {.comment = "green", .string = "maroon", .text = "black"}, className);
  return {.setup = {.args = {"R.java"}, .files = {{"R.java", bytes}}},
          .out = completed("R.html", "R.java", model::figuresOf(text)),
          .written = {{"R.html", crlf(lines)}}};
}

std::string randomSourceWithoutCtrlZ() {
  std::string bytes = randomBytes(kMiB, 1);
  std::replace(bytes.begin(), bytes.end(), '\x1A', '\0');
  bytes.insert(bytes.size() / 2, 1000, '\0');
  return bytes;
}

// More lines than a pipe holds, so that the writer is still writing when its reader goes.
const std::string kLongSource = linesOf("int x;\n", 100000);
const std::string kFirstLines = linesOf("int x;\n", 1000);
const std::string kWideLine(75, 'w');
const std::string kOnlyCrs(1000, '\r');
const std::string kTenMegabytes(10 * kMiB, 'w');

// The page Big.html of one line, as the pieces of its lines without the frame give it.
Pieces bigPage(const Pieces& lines) {
  Pieces page{{crlf(model::pageHead({.title = "Big.html"}))}};
  page.insert(page.end(), lines.begin(), lines.end());
  page.push_back({crlf("\n" + model::kPageTail)});
  return page;
}

// Standard output of a run that converts Big.java, one line of the given width.
std::string bigSummary(std::uint64_t columns) {
  return completed("Big.html", "Big.java",
                   {.lineCount = 1,
                    .characterCount = columns,
                    .longLines = {{1, static_cast<std::int64_t>(columns)}}});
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
const hardening::Piece kHundredMegabyteWord{.bytes = std::string(kMiB, 'a'), .times = 100};

const std::string kSourceNameTooLong = problem("The .java file name is too long.\n");

// The longest name the program under test can open, in bytes: Linux's PATH_MAX less its NUL;
// on Windows, 32,767 UTF-16 units of 3 bytes each at most.
std::size_t longestName() { return programUnderTest().windows ? 32767 * 3 : 4095; }

// Console input: before, then a name of size times the letter, then the line's end.
std::string typedNames(const std::string& before, std::size_t size, char letter) {
  std::string input = before;
  input.append(size, letter);
  input += '\n';
  return input;
}

const std::string kNonBlockingIsPosix = "O_NONBLOCK and poll are POSIX's";

// 100,000 lines wider than 74 columns: the summary lists each, some 3.5 MB in all.
Case nonBlockingRun(Streams streams) {
  const std::string source = linesOf(kWideLine + "\n", 100000);
  return Case{.setup = {.args = {"A.java"}, .files = {{"A.java", source}}, .streams = streams},
              .out = completedFor("A.html", "A.java", source),
              .written = {{"A.html", page("A.html", source.substr(0, source.size() - 1))}},
              .linuxOnly = kNonBlockingIsPosix};
}

// clang-format off
const Row kRows[] = {
  // Names that reach the source or the page in unusual ways, or cannot reach any file.
  {.name = "SourceIsTheCurrentDirectory",
   .run = {.setup = {.args = {"."}}, .out = kPause, .err = kNoSource, .exitCode = 1}},
  {.name = "SourceNameTooLong",
   .run = {.setup = {.args = {std::string(300, 's') + ".java"}}, .out = kPause,
           .err = kNoSource, .exitCode = 1}},
  {.name = "PageNameTooLong",
   .run = {.setup = {.args = {"A.java", std::string(300, 'p') + ".html"},
                     .files = {{"A.java", "x\n"}}},
           .out = kPause, .err = kNoPage, .exitCode = 1}},
  {.name = "SourceThroughALink",
   .run = {.setup = {.args = {"L.java"}, .files = {{"A.java", "L x\n"}},
                     .links = {{"L.java", "A.java"}}},
           .out = completedFor("L.html", "L.java", "L x\n"),
           .written = {{"L.html", page("L.html", "<font color=\"purple\">L</font> x")}}}},
  {.name = "SourceLinkWithItsTargetAsPage",
   .run = {.setup = {.args = {"L.java", "A.java"}, .files = {{"A.java", "x\n"}},
                     .links = {{"L.java", "A.java"}}},
           .out = kPause, .err = kSameFile, .exitCode = 1}},
  {.name = "PageThroughALinkedDirectory",
   .run = {.setup = {.args = {"A.java", "d/A.java"}, .files = {{"A.java", "x\n"}},
                     .links = {{"d", "."}}},
           .out = kPause, .err = kSameFile, .exitCode = 1}},
  {.name = "DotSlashSourceWithThePlainNameAsPage",
   .run = {.setup = {.args = {"./A.java", "A.java"}, .files = {{"A.java", "x\n"}}},
           .out = kPause, .err = kSameFile, .exitCode = 1}},
  // The page takes the name up to the last dot, "./A", which has a dot and so no extension.
  {.name = "DotSlashSourceAlone",
   .run = {.setup = {.args = {"./A.java"}, .files = {{"A.java", "A x\n"}}},
           .out = completedFor("./A", "./A.java", "A x\n"),
           .written = {{"A", page("./A", "A x")}}}},
  {.name = "DanglingLinkAsSource",
   .run = {.setup = {.args = {"L.java"}, .links = {{"L.java", "gone.java"}}}, .out = kPause,
           .err = kNoSource, .exitCode = 1}},
  {.name = "PageIsALinkToADirectory",
   .run = {.setup = {.args = {"A.java", "out.html"}, .files = {{"A.java", "x\n"}},
                     .directories = {"d"}, .links = {{"out.html", "d"}}},
           .out = kPause, .err = kNoPage, .exitCode = 1}},

  // Console input that ends early, holds odd bytes or never ends its line.
  {.name = "InputEndsAtTheSecondPromptAfterEnter",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .input = "A.java\n"},
           .out = kPrompts + completedFor(".html", "A.java", "x\n"),
           .written = {{".html", page(".html", "x")}}}},
  {.name = "InputEndsRightAfterTheSecondName",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .input = "A.java out"},
           .out = kPrompts + completedFor("out.html", "A.java", "x\n"),
           .written = {{"out.html", page("out.html", "x")}}}},
  {.name = "InputOfOnlyWhiteSpace",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .input = " \t\n\r\n\v\f \n"},
           .out = kPrompts + kPause, .err = kNoSource, .exitCode = 1}},
  {.name = "LongLineAtThePause",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                     .input = std::string(250, 'e') + "\n"},
           .out = completedFor("A.html", "A.java", "x\n"),
           .written = {{"A.html", page("A.html", "x")}}}},
  // Text after NUL is no part of a file name, so this page name names the source.
  {.name = "NulInThePageNameLeavesTheSourceName",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .input = "A.java A.java\0.html\n"s},
           .out = kPrompts + kPause, .err = kSameFile, .exitCode = 1}},
  // The page opened would be B.java, the name up to the NUL: refused as a Java source's.
  {.name = "NulInThePageNameAfterDotJava",
   .run = {.setup = {.files = {{"A.java", "x\n"}, {"B.java", "y\n"}},
                     .input = "A.java B.java\0.html\n"s},
           .out = kPrompts + kPause, .err = kJavaPage, .exitCode = 1}},
  {.name = "RandomBytesAsInput",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .input = randomBytes(64 * 1024, 7)},
           .out = kPrompts + kPause, .err = kNoSource, .exitCode = 1}},
  // A typed name longer than any the system opens is refused as soon as it is that long: the
  // rest is not read, and the second prompt does not show.
  {.name = "TenMegabyteName",
   .larger = [] {
     return Case{.setup = {.files = {{"A.java", "x\n"}}, .input = kTenMegabytes + "\n"},
                 .out = "Enter the .java file name: " + kPause, .err = kSourceNameTooLong,
                 .exitCode = 1};
   }},
  {.name = "EndlessInputAtThePrompt",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .inputFrom = "/dev/zero",
                     .addressSpaceLimit = 64 * kMiB},
           .out = "Enter the .java file name: " + kPause, .err = kSourceNameTooLong,
           .exitCode = 1, .linuxOnly = "needs /dev/zero"},
   .timeBound = 10s},
  {.name = "TypedNameAsLongAsTheSystemTakes",
   .larger = [] {
     return Case{.setup = {.files = {{"A.java", "x\n"}},
                           .input = typedNames("", longestName(), 'n')},
                 .out = kPrompts + kPause, .err = kNoSource, .exitCode = 1};
   }},
  {.name = "TypedPageNameJustTooLong",
   .larger = [] {
     return Case{.setup = {.files = {{"A.java", "x\n"}},
                           .input = typedNames("A.java ", longestName() + 1, 'p')},
                 .out = kPrompts + kPause, .err = problem("The .html file name is too long.\n"),
                 .exitCode = 1};
   }},
  {.name = "TenMegabyteLineAfterTheNames",
   .larger = [] {
     return Case{.setup = {.files = {{"A.java", "x\n"}},
                           .input = "A.java out " + kTenMegabytes + "\n"},
                 .out = kPrompts + completedFor("out.html", "A.java", "x\n"),
                 .written = {{"out.html", page("out.html", "x")}}};
   }},

  // Sources whose bytes are unusual; their pages are known exactly.
  {.name = "OnlyCarriageReturns",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", kOnlyCrs}}},
           .out = completedFor("A.html", "A.java", kOnlyCrs),
           .written = {{"A.html", page("A.html", kOnlyCrs)}}}},
  {.name = "NulBytes",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", "\0A\0\"\0\n\0"s}}},
           .out = completedFor("A.html", "A.java", "\0A\0\"\0\n\0"s),
           .written = {{"A.html", page("A.html", "\0<font color=\"purple\">A</font>\0"
                                                 "<font color=\"maroon\">&quot;\0</font>\n\0"s)}}}},
  // A source of random bytes: its summary and its page are worked out from the bytes.
  {.name = "BytesAndNulRuns", .larger = [] { return modelledRun(randomSourceWithoutCtrlZ()); }},
  {.name = "BytesUpToTheFirstCtrlZ", .larger = [] { return modelledRun(randomBytes(kMiB, 2)); }},
  // Too large to hold more than once: outside the run's directory, reached through links.
  {.name = "SixtyFourMegabyteLine",
   .run = {.setup = {.args = {"Big.java"}}, .out = bigSummary(64 * kLineRepeats),
           .keywords = keywordText("1", {group("blue", "int")}, kSettings)},
   .outside = {{.name = "Big.java",
                .bytes = {{.bytes = kLinePattern, .times = kLineRepeats}, {"\n"}}},
               {.name = "Big.html",
                .after = bigPage({{.bytes = kLinePage, .times = kLineRepeats}})}}},
  // Starts with a keyword, but only the whole word is looked up.
  {.name = "HundredMegabyteWord",
   .run = {.setup = {.args = {"Big.java"}}, .out = bigSummary(10 + 100 * kMiB),
           .keywords = keywordText("1", {group("blue", "class")}, kSettings)},
   .outside = {{.name = "Big.java", .bytes = {{"x = class"}, kHundredMegabyteWord, {";\n"}}},
               {.name = "Big.html",
                .after = bigPage({{"x = class"}, kHundredMegabyteWord, {";"}})}}},

  // keyWords.txt that is binary, empty by a Ctrl-Z, or whose group count is at or past the
  // limits of a 32-bit number, and words, colours and counts of ten megabytes. The source is
  // always kSource.
  // A first token that is no number: every setting keeps its default.
  {.name = "RandomBytes", .run = keywordRun("\0"s + randomBytes(64 * 1024, 3), kDefaultPage)},
  {.name = "StartsWithCtrlZ",
   .run = keywordRun("\x1A" + keywordText("1", {group("blue", "class")}, kSettingsWithNumbers),
                     kDefaultPage)},
  {.name = "NulBytesInTokens",
   .run = keywordRun(keywordText("1", {group("bl\0ue"s, "class cl\0ss"s)},
                                 settingsText({.comment = "g",
                                               .text = "te\0xt"s,
                                               .background = "b\0g"s,
                                               .string = "s\0"s,
                                               .className = "n",
                                               .lineNumbers = "yes"})),
                     page("A.html",
                          "<font color=\"te\0xt\">   1: </font><font color=\"bl\0ue\">class</font> "
                          "<font color=\"n\">A</font> x green yes <font color=\"s\0\">&quot;s&quot;"
                          "</font>"s,
                          {.background = "b\0g"s, .text = "te\0xt"s, .lineNumbers = true}))},
  // The second group runs to the end of the file: the settings become its words.
  {.name = "LargestCount",
   .run = keywordRun(keywordText("2147483647", {group("blue", "class")}, kSettingsWithNumbers),
                     page("A.html", "<font color=\"blue\">class</font> "
                                    "<font color=\"purple\">A</font> x "
                                    "<font color=\"comment:\">green</font> "
                                    "<font color=\"comment:\">yes</font> "
                                    "<font color=\"black\">&quot;s&quot;</font>"))},
  // The file ends after the first group: the reading of the others stops there, and every
  // setting keeps its default. A reader that went on through two billion groups, each reading
  // nothing, would take several seconds more than the bound.
  {.name = "LargestCountWithOneGroup",
   .run = keywordRun(keywordText("2147483647", {group("blue", "class")}, ""),
                     page("A.html", "<font color=\"blue\">class</font> "
                                    "<font color=\"purple\">A</font> x green yes "
                                    "<font color=\"black\">&quot;s&quot;</font>")),
   .timeBound = 3s},
  {.name = "CountJustPastTheLargest",
   .run = keywordRun(keywordText("2147483648", {group("blue", "class")}, kSettingsWithNumbers),
                     kDefaultPage)},
  {.name = "SmallestCount",
   .run = keywordRun(keywordText("-2147483648", {},
                                 settingsText({.comment = "C",
                                               .text = "T",
                                               .background = "B",
                                               .string = "S",
                                               .className = "N",
                                               .lineNumbers = "yes"})),
                     page("A.html", "<font color=\"T\">   1: </font>class "
                                    "<font color=\"N\">A</font> x green yes "
                                    "<font color=\"S\">&quot;s&quot;</font>",
                          {.background = "B", .text = "T", .lineNumbers = true}))},
  {.name = "CountOfElevenDigits",
   .run = keywordRun(keywordText("99999999999", {group("blue", "class")}, kSettingsWithNumbers),
                     kDefaultPage)},
  // The word is collected whole, since the table holds it, and coloured; one byte longer and
  // it is plain.
  {.name = "TenMegabyteKeyword",
   .larger = [] {
     std::string source = "x " + kTenMegabytes + " " + kTenMegabytes + "x\n";
     return Case{.setup = {.args = {"A.java"}, .files = {{"A.java", source}}},
                 .out = completedFor("A.html", "A.java", source),
                 .written = {{"A.html", page("A.html", "x <font color=\"blue\">" + kTenMegabytes +
                                                           "</font> " + kTenMegabytes + "x")}},
                 .keywords = keywordText("1", {group("blue", kTenMegabytes)}, kSettings)};
   }},
  {.name = "TenMegabyteColour",
   .larger = [] {
     std::string source = "int x int\n";
     std::string font = "<font color=\"" + kTenMegabytes + "\">int</font>";
     return Case{.setup = {.args = {"A.java"}, .files = {{"A.java", source}}},
                 .out = completedFor("A.html", "A.java", source),
                 .written = {{"A.html", page("A.html", font + " x " + font)}},
                 .keywords = keywordText("1", {group(kTenMegabytes, "int")}, kSettings)};
   }},
  // A million keywords take more than 100 MB, in an address space of 64 MB.
  {.name = "MillionKeywordsInTooLittleMemory",
   .larger = [] {
     std::string words = "w1000000";
     for (int i = 1; i < 1'000'000; ++i) words += " w" + std::to_string(1'000'000 + i);
     return Case{.setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                           .addressSpaceLimit = 64 * kMiB},
                 .out = kPause,
                 .err = problem("Not enough memory.\n"),
                 .exitCode = 1,
                 .keywords = keywordText("1", {group("blue", words)}, kSettingsWithNumbers),
                 .linuxOnly = "the address-space limit is POSIX's"};
   }},
  // A line of keyWords.txt longer than the address space runs out of memory while it is read:
  // that is a lack of memory too, not the end of the file.
  {.name = "KeywordLineLargerThanMemory",
   .larger = [] {
     return Case{.setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                           .addressSpaceLimit = 64 * kMiB},
                 .out = kPause,
                 .err = problem("Not enough memory.\n"),
                 .exitCode = 1,
                 .keywords = keywordText("1", {group("blue", std::string(128 * kMiB, 'w'))},
                                         kSettings),
                 .linuxOnly = "the address-space limit is POSIX's"};
   }},
  // A name at the first prompt larger than the address space: refused at its bound, long
  // before memory runs out, so the second prompt never shows.
  {.name = "NameLargerThanMemoryAtTheFirstPrompt",
   .larger = [] {
     return Case{.setup = {.files = {{"A.java", "x\n"}}, .input = std::string(128 * kMiB, 'n'),
                           .addressSpaceLimit = 64 * kMiB},
                 .out = "Enter the .java file name: " + kPause,
                 .err = kSourceNameTooLong,
                 .exitCode = 1,
                 .linuxOnly = "the address-space limit is POSIX's"};
   }},
  // Leading zeros do not take a number out of range.
  {.name = "TenMegabyteCount",
   .larger = [] {
     std::string source = "int x\n";
     return Case{.setup = {.args = {"A.java"}, .files = {{"A.java", source}}},
                 .out = completedFor("A.html", "A.java", source),
                 .written = {{"A.html", page("A.html", "<font color=\"black\">   1: </font>"
                                                       "<font color=\"blue\">int</font> x")}},
                 .keywords = keywordText(std::string(10 * kMiB, '0') + "1",
                                         {group("blue", "int")}, kSettingsWithNumbers)};
   }},

  // Files that open but fail when read or written, and resources that run out. A read error
  // leaves the page with the lines read before it and its end; a failed page or a lack of
  // memory ends the run with its message, and never with a signal or an abort.
  // Its first read fails with EIO, also through wine's _read. The dot keeps ".java" from
  // being added to the name.
  {.name = "SourceIsProcSelfMem",
   .run = {.setup = {.args = {"/proc/self/./mem", "out.html"}}, .out = kPause,
           .err = problem("The .java file could not be read.\n"), .exitCode = 1,
           .written = {{"out.html", page("out.html", "")}}}},
  {.name = "KeywordFileIsProcSelfMem",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", "x\n"}},
                     .links = {{"keyWords.txt", "/proc/self/./mem"}}},
           .out = kPause, .err = crlf("Could not read the key words file (keyWords.txt)\n"),
           .exitCode = 1, .keywords = ""}},
  // An empty keyword file is read whole: every setting keeps its default.
  {.name = "EmptyKeywordFile",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", kSource}, {"keyWords.txt", ""}}},
           .out = completedFor("A.html", "A.java", kSource),
           .written = {{"A.html", kDefaultPage}}, .keywords = ""}},
  // A page that fails ends the run at once, also when the source never ends.
  {.name = "EndlessSourceIntoAFullPage",
   .run = {.setup = {.args = {"Live.java", "/dev/./full"},
                     .feeds = {{"Live.java", "class Live { int x; }\n"}}},
           .out = kPause, .err = problem("The .html file could not be written.\n"), .exitCode = 1,
           .linuxOnly = "needs /dev/full"},
   .timeBound = 20s},
  {.name = "PageIsAPipeWhoseReaderCloses",
   .run = {.setup = {.args = {"A.java", "p.html"}, .files = {{"A.java", kLongSource}},
                     .fifos = {"p.html"}},
           .out = kPause, .err = problem("The .html file could not be written.\n"),
           .exitCode = 1, .linuxOnly = "a named pipe is a POSIX file"}},
  {.name = "PagePastTheFileSizeLimit",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", kFirstLines}},
                     .fileSizeLimit = 4096},
           .out = kPause, .err = problem("The .html file could not be written.\n"),
           .exitCode = 1,
           .written = {{"A.html", page("A.html", kFirstLines.substr(0, kFirstLines.size() - 1))
                                      .substr(0, 4096)}},
           .linuxOnly = "the file-size limit is POSIX's; under wine its signal ends wine"}},
  // The names and the pause wait for input that comes late.
  {.name = "NonBlockingConsolePipe",
   .run = {.setup = {.files = {{"A.java", "x\n"}}, .input = "A.java out\n\n",
                     .nonBlockingInput = true},
           .out = kPrompts + completedFor("out.html", "A.java", "x\n"),
           .written = {{"out.html", page("out.html", "x")}}}},
  // Console output left non-blocking, full when the program starts and read slowly: every
  // write that finds it full waits, so every byte arrives, the pause prompt last.
  {.name = "NonBlockingOutputPipes",
   .larger = [] { return nonBlockingRun(Streams::kNonBlockingPipes); }},
  {.name = "NonBlockingOutputTerminal",
   .larger = [] { return nonBlockingRun(Streams::kNonBlockingTerminal); }},
  {.name = "NonBlockingErrorPipe",
   .run = {.setup = {.args = {"Missing.java"}, .streams = Streams::kNonBlockingPipes},
           .out = kPause, .err = kNoSource, .exitCode = 1,
           .linuxOnly = kNonBlockingIsPosix}},
  // Standard error and standard output on one terminal, in the order they were written.
  {.name = "NonBlockingErrorTerminal",
   .run = {.setup = {.args = {"Missing.java"}, .streams = Streams::kNonBlockingTerminal},
           .out = kNoSource + kPause, .exitCode = 1, .linuxOnly = kNonBlockingIsPosix}},
  // Far more long lines than the summary's list keeps in memory; it lists them all in order.
  {.name = "TenThousandLongLines",
   .run = {.setup = {.args = {"A.java"}, .files = {{"A.java", linesOf(kWideLine + "\n", 10000)}}},
           .out = completedFor("A.html", "A.java", linesOf(kWideLine + "\n", 10000)),
           .written = {{"A.html", page("A.html", linesOf(kWideLine + "\n", 9999) + kWideLine)}}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, BadInput, testing::ValuesIn(kRows), caseName<Row>);

// Turns the page's link between out.html and B.java, as fast as it can, until the program has
// passed its open and waits at the pause.
void swapThePageUntilThePause(Dialogue& program) {
  const std::string page = program.path("page.html");
  const std::string spare = program.path("spare.html");
  for (int swaps = 0;; ++swaps) {
    ::symlink(swaps % 2 == 0 ? "B.java" : "out.html", spare.c_str());
    ::rename(spare.c_str(), page.c_str());
    if (swaps % 64 == 63 &&
        (program.output().ends_with(kPause) || !program.stillRunningAfter(0ms))) {
      return;
    }
  }
}

// A hostile folder turns the page's link to B.java and back while javapage runs: whatever the
// open reaches, B.java is never written. Bounded in runs and in time; the outcomes of each run
// are counted so that a failure tells how often the race was met.
TEST(Race, ALinkTurnedWhileTheProgramRunsNeverWritesASource) {
  const bool windows = programUnderTest().windows;
  const int runs = windows ? 300 : 1000;
  const auto budget = windows ? 90s : 30s;
  const auto start = std::chrono::steady_clock::now();
  std::map<int, int> exitCodes;
  for (int run = 0; run < runs && std::chrono::steady_clock::now() - start < budget; ++run) {
    const e2e::Setup setup{
        .args = {"A.java", "page.html"},
        .files = {{"A.java", "x\n"}, {"B.java", "y\n"}, {"keyWords.txt", kPlainKeywords}},
        .links = {{"page.html", "out.html"}},
        .dialogue = swapThePageUntilThePause};
    const Outcome outcome = runProgram(setup);
    ++exitCodes[outcome.exitCode];
    ASSERT_EQ(fileIn(outcome, "B.java"), "y\n") << "run " << run << ": " << outcome.err;
    // Whichever file it reached: out.html written whole, or a refusal. Where the system's
    // name of the open file has itself moved on by the time it is checked (wine resolves it when
    // asked), the page is not opened at all.
    if (outcome.exitCode == 0) {
      EXPECT_EQ(fileIn(outcome, "out.html"), page("page.html", "x")) << "run " << run;
    } else {
      EXPECT_TRUE(outcome.err == kJavaPage || outcome.err == kNoPage) << outcome.err;
    }
  }
  EXPECT_EQ(exitCodes.size(), 2u) << "both outcomes met: written " << exitCodes[0]
                                  << " times, refused " << exitCodes[1] << " times";
}

}  // namespace
}  // namespace javapage::e2e
