// The console over memory: the words the prompts take, what they and the pause discard, the
// order of standard output and standard error, and a whole run of the program in memory.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "driver/run.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "report/spilling_long_lines.h"
#include "support/crlf.h"
#include "support/read_line.h"
#include "support/summary_text.h"
#include "support/temporary_directory.h"
#include "support/text_sinks.h"

namespace javapage {
namespace {

using testing_support::crlf;

struct WordsCase {
  const char* name;
  std::string input;
  std::string first;  // "old" when no word is read: the name stays as it was
  std::string second;
  std::string rest;  // what is left after the rest of the line is discarded
};

// Two words and the rest of their line, as the prompts take them, in every buffer size from one
// byte: each white space, line end and Ctrl-Z then also falls on a buffer's end.
TEST(ConsoleInput, TakesWordsAsFormattedExtractionDoes) {
  const std::string x150(150, 'x');
  const WordsCase cases[] = {
      {.name = "both on one line",
       .input = "Shapes.java Shapes.html\nnext",
       .first = "Shapes.java",
       .second = "Shapes.html",
       .rest = "next"},
      {.name = "every white space before and between",
       .input = " \t\v\f\r\n A\r\n\r\n\tB rest\r\nnext",
       .first = "A",
       .second = "B",
       .rest = "next"},
      {.name = "input ends after the first word", .input = "A", .first = "A", .second = "old"},
      {.name = "input ends before a word", .input = " \n\t", .first = "old", .second = "old"},
      {.name = "no input", .input = "", .first = "old", .second = "old"},
      {.name = "a word ends at a lone CR", .input = "A\rB\r\n", .first = "A", .second = "B"},
      {.name = "bytes above 127 belong to a word",
       .input = "\xC3\xA9t\xC3\xA9 \x80\xFF\n",
       .first = "\xC3\xA9t\xC3\xA9",
       .second = "\x80\xFF"},
      {.name = "Ctrl-Z ends input", .input = "A B\x1A\nC", .first = "A", .second = "B"},
      {.name = "Ctrl-Z inside a word",
       .input = "A B\x1A"
                "C",
       .first = "A",
       .second = "B"},
      {.name = "at most 100 characters are discarded",
       .input = "A B " + x150 + "\nC",
       .first = "A",
       .second = "B",
       .rest = x150.substr(99) + "\nC"},
      {.name = "a line feed as the 100th character is discarded",
       .input = "A B " + x150.substr(0, 98) + "\nC",
       .first = "A",
       .second = "B",
       .rest = "C"},
  };
  for (const WordsCase& c : cases) {
    for (std::size_t size : {1u, 2u, 3u, 65536u}) {
      ConsoleOutput out(kTextBufferSize, nullptr, false);
      ConsoleInput in(out, size);
      TextReadBuf& input = in.buffer();
      input.attach(c.input);
      std::string first = "old";
      std::string second = "old";
      EXPECT_EQ(in.readWord(first) == ConsoleInput::Word::read, c.first != "old") << c.name;
      EXPECT_EQ(in.readWord(second) == ConsoleInput::Word::read, c.second != "old") << c.name;
      discardRestOfLine(in);
      const std::string rest = testing_support::readRest(input);
      const std::string where = std::string(c.name) + ", buffer of " + std::to_string(size);
      EXPECT_EQ(first, c.first) << where;
      EXPECT_EQ(second, c.second) << where;
      EXPECT_EQ(rest, c.rest) << where;
    }
  }
}

// A word stops at its bound: one byte past it tells that it is too long, and no more is read,
// whatever the buffer's size.
TEST(ConsoleInput, AWordLongerThanItsBoundStopsOneBytePastIt) {
  const std::string x10(10, 'x');
  struct BoundCase {
    std::string input;
    ConsoleInput::Word found;
    std::string word;
    std::size_t left;  // bytes not read
  };
  const BoundCase cases[] = {
      {.input = x10 + " y", .found = ConsoleInput::Word::read, .word = x10, .left = 2},
      {.input = x10, .found = ConsoleInput::Word::read, .word = x10, .left = 0},
      {.input = x10 + "x y", .found = ConsoleInput::Word::tooLong, .word = x10 + "x", .left = 2},
      {.input = x10 + x10, .found = ConsoleInput::Word::tooLong, .word = x10 + "x", .left = 9},
  };
  for (const BoundCase& c : cases) {
    for (std::size_t size : {1u, 3u, 10u, 11u, 65536u}) {
      ConsoleOutput out(kTextBufferSize, nullptr, false);
      ConsoleInput in(out, size);
      in.buffer().attach(c.input);
      std::string word;
      EXPECT_EQ(in.readWord(word, 10), c.found) << c.input << ", buffer of " << size;
      EXPECT_EQ(word, c.word) << c.input << ", buffer of " << size;
      const std::size_t left = testing_support::readRest(in.buffer()).size();
      EXPECT_EQ(left, c.left) << c.input << ", buffer of " << size;
    }
  }
}

// Standard output is flushed before every read and every error line, standard error after each
// of its writes; standard output on its own only when it is flushed.
TEST(Console, KeepsTheOrderOfOutputErrorsAndInput) {
  std::string text;
  Console console("name\n", text, text);
  console.out << "a" << 'b';
  EXPECT_EQ(text, "") << "standard output is buffered";
  console.err << "E\n";
  EXPECT_EQ(text, "abE\r\n");
  console.out << "prompt: ";
  std::string name;
  EXPECT_EQ(console.in.readWord(name), ConsoleInput::Word::read);
  EXPECT_EQ(text, "abE\r\nprompt: ") << "flushed before the read";
  console.out << "c\n";
  discardRestOfLine(console.in);
  EXPECT_EQ(text, "abE\r\nprompt: c\r\n") << "flushed before the discard";
  console.out << "d";
  console.err << "F";
  console.err << "G";
  EXPECT_EQ(text, "abE\r\nprompt: c\r\ndFG");
  waitForEnter(console);
  EXPECT_EQ(text, "abE\r\nprompt: c\r\ndFGPress Enter to exit program...");
}

TEST(ConsoleOutput, WritesNumbersInPlainDecimal) {
  std::string text;
  testing_support::MemoryConsoleOutput out(text);
  out << std::numeric_limits<std::uint64_t>::max() << ' '
      << std::numeric_limits<std::int64_t>::min() << ' ' << 74 << ' ' << std::uint32_t{0} << ' '
      << -1;
  out.flush();
  EXPECT_EQ(text, "18446744073709551615 -9223372036854775808 74 0 -1");
}

// The whole program in memory, as another front end runs it: names typed at the prompts, the
// console text collected, standard output and standard error in one string.
TEST(Run, RunsInMemoryWithTypedNames) {
  testing_support::TemporaryDirectory dir("javapage-console");
  dir.write("keyWords.txt", "0 c: green t: black b: white s: black n: purple l: no\n");
  dir.write("A.java", "class A {}\n");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The process-wide records as a fresh process has them.
  highlightSettings = {};
  conversionStats.lineCount = 0;
  conversionStats.characterCount = 0;
  conversionStats.longLines = std::make_unique<SpillingLongLines>();

  std::string text;
  int exitCode = -1;
  {
    Console console("A Page\n\n", text, text);
    const char* argv[] = {"javapage"};
    exitCode = run(1, argv, console);
  }
  std::string missing;
  {
    Console console("", missing, missing);
    const char* argv[] = {"javapage", "B"};
    EXPECT_EQ(run(2, argv, console), 1);
  }
  std::filesystem::current_path(here);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(text, "Enter the .java file name: Enter the .html file name: " +
                      testing_support::summaryText("Page.html", "A.java", {1, 10}) +
                      "Press Enter to exit program...");
  EXPECT_NE(dir.read("Page.html").find("</font> {}\r\n"), std::string::npos);
  EXPECT_EQ(missing, crlf("The .java file could not be opened.\n"
                          "There was a problem. Closing program.\n") +
                         "Press Enter to exit program...");
}

}  // namespace
}  // namespace javapage
