// Names in any script, as arguments, typed through a pipe and typed at a console: each reaches
// exactly its own file, and the ASCII file it looks like stays byte for byte as it was. The
// console shows the name as it was given, and the page's title with character references.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "case_table.h"
#include "support/page_model.h"

namespace javapage::e2e {
namespace {

using namespace std::chrono_literals;
constexpr auto kLimit = 30s;  // what must happen happens well within this, under wine too

// The ASCII files that the names below look like, in every run.
const std::vector<File> kLookAlikes = {{"Shapes.java", "class Shapes\n"},
                                       {"sub/keep.html", "<p>keep</p>\n"}};

struct NameRow {
  std::string name;
  // Typed at the prompts: these two, or for one the two names as completed.
  std::vector<std::string> args;
  std::string source;       // completed
  std::string page;         // completed
  std::vector<File> files;  // besides the look-alikes and keyWords.txt
  std::string err;          // when the names are refused
};

const std::string kX = "x\n";

// clang-format off
const NameRow kNameRows[] = {
  // No ASCII dot: the page name is completed.
  {.name = "FullwidthFullStop", .args = {"A.java", "keyWords．txt"}, .source = "A.java",
   .page = "keyWords．txt.html", .files = {{"A.java", kX}}},
  {.name = "FullwidthLetter", .args = {"Ｓhapes.java", "mine.html"}, .source = "Ｓhapes.java",
   .page = "mine.html", .files = {{"Ｓhapes.java", "fullwidth\n"}}},
  {.name = "FullwidthSolidus", .args = {"A.java", "sub／keep.html"}, .source = "A.java",
   .page = "sub／keep.html", .files = {{"A.java", kX}}},
  {.name = "Greek", .args = {"Σχήμα.java"}, .source = "Σχήμα.java", .page = "Σχήμα.html",
   .files = {{"Σχήμα.java", kX}}},
  {.name = "Chinese", .args = {"中文", "中文"}, .source = "中文.java", .page = "中文.html",
   .files = {{"中文.java", kX}}},
  // Outside the Basic Multilingual Plane: two UTF-16 units.
  {.name = "Emoji", .args = {"😀.java"}, .source = "😀.java", .page = "😀.html",
   .files = {{"😀.java", kX}}},
  {.name = "AccentedLatin", .args = {"Résumé"}, .source = "Résumé.java", .page = "Résumé.html",
   .files = {{"Résumé.java", kX}}},
  // Another name than the source's, but a Java source's all the same.
  {.name = "FullwidthLetterAsAJavaPage", .args = {"A.java", "Ａ.java"}, .source = "A.java",
   .page = "Ａ.java", .files = {{"A.java", kX}}, .err = kJavaPage},
};
// clang-format on

void PrintTo(const NameRow& row, std::ostream* os) { *os << row.name; }

// The page's name as its title shows it: a UTF-8 character as a character reference.
std::string titleOf(std::string_view name) {
  std::string title;
  while (!name.empty()) {
    std::uint32_t codePoint = 0;
    std::size_t size = model::utf8CharacterAt(name, codePoint);
    if (size == 0) size = 1;
    title += size == 1 ? std::string(1, name[0])
                       : model::characterAsShown(name.substr(0, size), codePoint);
    name.remove_prefix(size);
  }
  return title;
}

enum class Way { kArguments, kTypedThroughAPipe, kTypedAtAConsole };
const char* const kWayNames[] = {"Arguments", "TypedThroughAPipe", "TypedAtAConsole"};

void PrintTo(Way way, std::ostream* os) { *os << kWayNames[static_cast<int>(way)]; }

using Param = std::tuple<NameRow, Way>;

std::string paramName(const testing::TestParamInfo<Param>& info) {
  return std::get<0>(info.param).name + kWayNames[static_cast<int>(std::get<1>(info.param))];
}

// What a terminal shows, without its control sequences and carriage returns: a console's
// rendering of the text moves the cursor, hides it and clears lines as it sees fit.
std::string shownText(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') continue;
    if (bytes[i] != '\x1b') {
      text += bytes[i];
    } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;  // a control sequence: parameters, then one final byte from @ to ~
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
    } else if (i + 1 < bytes.size() && bytes[i + 1] == ']') {
      while (i < bytes.size() && bytes[i] != '\a') ++i;  // an operating-system command
    } else {
      ++i;  // an escape and one byte
    }
  }
  return text;
}

// The name as the console shows it. Wine's console keeps one UTF-16 unit in each of its cells
// and shows each cell on its own, so a character outside the Basic Multilingual Plane (four
// bytes of UTF-8) shows as two U+FFFD there; the files show that the name arrived whole.
std::string shownName(const std::string& name) {
  if (!programUnderTest().windows) return name;
  std::string shown;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0xF0) {
      shown += "\uFFFD\uFFFD";
      i += 3;
    } else {
      shown += name[i];
    }
  }
  return shown;
}

bool showsWithin(Dialogue& program, const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (shownText(program.output()).find(text) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  return shownText(program.output()).find(text) != std::string::npos;
}

class Names : public testing::TestWithParam<Param> {};

TEST_P(Names, ReachTheirOwnFile) {
  const auto& [row, way] = GetParam();
  Case c{.name = row.name,
         .setup = {.files = kLookAlikes, .directories = {"sub"}},
         .out = kPause,
         .err = row.err,
         .exitCode = 1};
  c.setup.files.insert(c.setup.files.end(), row.files.begin(), row.files.end());
  if (row.err.empty()) {
    // The source is the row's first file, of one line.
    const std::string& bytes = row.files.front().bytes;
    const std::string line = bytes.substr(0, bytes.size() - 1);
    c.out = completed(row.page, row.source, {.lineCount = 1, .characterCount = line.size()});
    c.exitCode = 0;
    c.written = {{row.page, page(titleOf(row.page), line)}};
  }
  const std::string typed =
      row.args.size() == 2 ? row.args[0] + " " + row.args[1] : row.source + " " + row.page;
  if (way == Way::kArguments) {
    c.setup.args = row.args;
    check(c);
    return;
  }
  if (way == Way::kTypedThroughAPipe) {
    c.setup.input = typed + "\n";
    c.out = kPrompts + c.out;
    check(c);
    return;
  }

  // At a console the text is the same, but a console shows it as it likes, with the echo of
  // what is typed among it.
  c.setup.streams = Streams::kTerminal;
  c.setup.dialogue = [&](Dialogue& program) {
    ASSERT_TRUE(showsWithin(program, "Enter the .java file name:")) << program.output();
    // Wine's console host takes the terminal, and does the line editing, only as the program
    // starts to read: what is typed before that would be edited twice.
    if (programUnderTest().windows) {
      ASSERT_TRUE(program.readsRawWithin(kLimit));
    }
    program.type(typed + "\r");
    ASSERT_TRUE(showsWithin(program, kPause)) << program.output();
    program.type("\r");
    EXPECT_TRUE(program.endsWithin(kLimit)) << "Enter has ended the pause";
  };
  e2e::Setup setup = c.setup;
  setup.files.push_back({"keyWords.txt", c.keywords});
  const Outcome outcome = runProgram(setup);
  const std::string shown = shownText(outcome.out);
  EXPECT_EQ(outcome.exitCode, c.exitCode);
  if (row.err.empty()) {
    EXPECT_NE(shown.find("Output saved as " + shownName(row.page) + "\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Summary information for file \"" + shownName(row.source) + "\""),
              std::string::npos)
        << shown;
  } else {
    EXPECT_NE(shown.find(row.err.substr(0, row.err.find('\r'))), std::string::npos) << shown;
  }
  for (const File& file : c.written) {
    EXPECT_EQ(fileIn(outcome, file.name), file.bytes) << file.name;
  }
  expectInputsUnchanged(setup, c.written, outcome);
}

INSTANTIATE_TEST_SUITE_P(AnyScript, Names,
                         testing::Combine(testing::ValuesIn(kNameRows),
                                          testing::Values(Way::kArguments, Way::kTypedThroughAPipe,
                                                          Way::kTypedAtAConsole)),
                         paramName);

// Rows that only one of the two systems has, by how it names its files.
class SystemNames : public testing::TestWithParam<Case> {};

TEST_P(SystemNames, Run) { check(GetParam()); }

// More lines wider than 74 columns than the summary's list keeps in memory: the rest goes to
// a temporary file in the user's folder for them.
const std::string kLongLines = [] {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += std::string(75, 'w') + "\n";
  return lines;
}();

testing_support::Figures longLineFigures() {
  testing_support::Figures figures{.lineCount = 5000, .characterCount = 5000 * 75};
  for (int line = 1; line <= 5000; ++line) figures.longLines.emplace_back(line, 75);
  return figures;
}

// The temporary file is open, and so there, while the program waits at its pause.
void temporaryFileInItsFolder(Dialogue& program) {
  ASSERT_TRUE(program.showsWithin(kPause, kLimit)) << program.output();
  const std::vector<std::string> names = program.namesIn("tmpΣ");
  ASSERT_EQ(names.size(), 1u) << "a temporary file in the folder TMP names";
  EXPECT_TRUE(names.front().starts_with("jvp")) << names.front();
  EXPECT_EQ(program.namesIn("tmpS"), std::vector<std::string>{}) << "nothing in its look-alike";
  program.type("\n");
  EXPECT_TRUE(program.endsWithin(kLimit)) << "Enter has ended the pause";
  EXPECT_EQ(program.namesIn("tmpΣ"), std::vector<std::string>{}) << "removed at the end";
}

// The same on Linux, where the file has no name in the folder: it is open, and so there, while
// the program waits at its pause.
void temporaryFileOpenInItsFolder(Dialogue& program) {
  ASSERT_TRUE(program.showsWithin(kPause, kLimit)) << program.output();
  const std::string folder = program.path("tmpΣ") + "/";
  const std::vector<std::string> open = program.openFiles();
  EXPECT_EQ(std::count_if(open.begin(), open.end(),
                          [&folder](const std::string& name) { return name.starts_with(folder); }),
            1)
      << "a temporary file in the folder TMPDIR names";
  program.type("\n");
  EXPECT_TRUE(program.endsWithin(kLimit)) << "Enter has ended the pause";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Linux, SystemNames, testing::Values(
  Case{.name = "TemporaryFolderFromTmpdir",
       .setup = {.args = {"A.java"}, .files = {{"A.java", kLongLines}},
                 .directories = {"tmpΣ"}, .dialogue = temporaryFileOpenInItsFolder,
                 .temporaryFolder = "tmpΣ"},
       .out = completed("A.html", "A.java", longLineFigures()),
       .written = {{"A.html", page("A.html", kLongLines.substr(0, kLongLines.size() - 1))}},
       .linuxOnly = "the Windows program takes its temporary folder from TMP"}
), caseName<Case>);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, SystemNames, testing::Values(
  Case{.name = "TemporaryFolderWithAGreekName",
       .setup = {.args = {"A.java"}, .files = {{"A.java", kLongLines}},
                 .directories = {"tmpΣ", "tmpS"}, .dialogue = temporaryFileInItsFolder,
                 .temporaryFolder = "tmpΣ"},
       .out = completed("A.html", "A.java", longLineFigures()),
       .written = {{"A.html", page("A.html", kLongLines.substr(0, kLongLines.size() - 1))}},
       .windowsOnly = "the POSIX program makes its temporary file where the system keeps them"},
  // A name that Windows itself cannot open fails as it always has.
  Case{.name = "PageNameWithADoubleQuote",
       .setup = {.args = {"A.java", "a\"b.html"}, .files = {{"A.java", "x\n"}}},
       .out = kPause, .err = kNoPage, .exitCode = 1,
       .windowsOnly = "a Linux name may hold a double quote"},
  // Redirected input that is no UTF-8 is read in the ANSI code page when there is no console:
  // windows-1252 under wine's C.UTF-8.
  Case{.name = "TypedNameInTheAnsiCodePage",
       .setup = {.files = {{"Résumé.java", "x\n"}}, .input = "R\xE9sum\xE9 out\n"},
       .out = kPrompts +
              completed("out.html", "Résumé.java", {.lineCount = 1, .characterCount = 1}),
       .written = {{"out.html", page("out.html", "x")}},
       .windowsOnly = "a Linux name is its bytes"}
), caseName<Case>);
// clang-format on

}  // namespace
}  // namespace javapage::e2e
