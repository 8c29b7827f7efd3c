// The conversion in memory: the page, its name, the console text and the exit code a run of the
// program gives for the same bytes and name, call after call.
#include "driver/convert_in_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/crlf.h"
#include "support/keyword_text.h"
#include "support/page_frame.h"
#include "support/summary_text.h"

namespace javapage {
namespace {

using testing_support::crlf;
using testing_support::Figures;
using testing_support::Frame;

const std::string kKeywords = testing_support::keywordText(
    "1", {testing_support::group("blue", "class")}, testing_support::kSettings);

std::string page(const std::string& title, const std::string& lines) {
  return crlf(testing_support::framedPage(Frame{.title = title}, lines));
}

std::string problem(const std::string& line) {
  return crlf(line + "There was a problem. Closing program.\n");
}

// Runs share nothing: many at once, on several threads, each give the page, name and console
// of the same run made alone.
TEST(ConvertInMemory, RunsOnManyThreadsAtOnceGiveEachItsOwnRun) {
  const std::string numbered =
      testing_support::keywordText("0", {}, testing_support::kSettingsWithNumbers);
  struct Input {
    std::string source;
    std::string name;
    const std::string* keywords;
  };
  std::vector<Input> inputs;
  for (std::size_t i = 0; i < 12; ++i) {
    std::string name = "C";
    name += std::to_string(i);
    std::string source;
    for (std::size_t line = 0; line <= i * 40; ++line) {
      source += "class C";
      source += std::to_string(i);
      source += " { /* ";
      source.append(line % 90, 'x');
      source += " */ }\n";
    }
    name += ".java";
    inputs.push_back({source, name, i % 2 == 1 ? &numbered : &kKeywords});
  }
  std::vector<InMemoryConversion> alone;
  for (const Input& input : inputs) {
    alone.push_back(convertInMemory(input.source, input.name, *input.keywords));
  }
  std::vector<std::thread> threads;
  std::vector<int> mismatches(8, 0);
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        for (std::size_t k = 0; k < inputs.size(); ++k) {
          const std::size_t i = (k + t) % inputs.size();
          const InMemoryConversion run =
              convertInMemory(inputs[i].source, inputs[i].name, *inputs[i].keywords);
          if (run.page != alone[i].page || run.console != alone[i].console ||
              run.pageName != alone[i].pageName || run.exitCode != alone[i].exitCode) {
            ++mismatches[t];
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
  EXPECT_NE(alone[3].console.find("The following lines are longer"), std::string::npos);
}

TEST(ConvertInMemory, GivesThePageNameAndSummaryOfTheRun) {
  const InMemoryConversion run = convertInMemory("class Shapes\n", "Shapes.java", kKeywords);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.pageName, "Shapes.html");
  EXPECT_EQ(run.page,
            page("Shapes.html",
                 "<font color=\"blue\">class</font> <font color=\"purple\">Shapes</font>"));
  EXPECT_EQ(run.console, testing_support::summaryText("Shapes.html", "Shapes.java",
                                                      {.lineCount = 1, .characterCount = 12}));
}

// Each call has its own settings and statistics: the second summary counts the second source
// alone, and a keyword file's settings do not carry over to a call with other settings.
TEST(ConvertInMemory, CallsInARowDoNotAddUp) {
  const std::string longLine(80, 'x');
  const std::string numbered =
      testing_support::keywordText("0", {}, testing_support::kSettingsWithNumbers);
  const InMemoryConversion first = convertInMemory(longLine + "\n", "A.java", numbered);
  const InMemoryConversion second = convertInMemory(longLine + "\n", "A.java", kKeywords);
  const InMemoryConversion third = convertInMemory(longLine + "\n", "A.java", kKeywords);
  const std::string summary = testing_support::summaryText(
      "A.html", "A.java", {.lineCount = 1, .characterCount = 80, .longLines = {{1, 80}}});
  EXPECT_EQ(first.console, summary);
  EXPECT_EQ(second.console, summary);
  EXPECT_NE(first.page, second.page) << "line numbers from the first keyword file only";
  EXPECT_EQ(second.page, page("A.html", longLine));
  EXPECT_EQ(third.page, second.page);
  EXPECT_EQ(third.console, second.console);
}

// The names as the program's single argument gives them.
TEST(ConvertInMemory, NamesThePageAsTheProgramDoes) {
  struct Case {
    std::string sourceName;
    std::string pageName;
    std::string summaryName;  // the source's name completed
    std::string className;
  };
  const Case cases[] = {
      {"Shapes", "Shapes.html", "Shapes.java", "Shapes"},
      {"Shapes.txt", "Shapes.html", "Shapes.txt", "Shapes"},
      {"a.b.java", "a.b", "a.b.java", "a.b"},
      {".java", ".html", ".java", ""},
      {"Shapes.JAVA", "Shapes.html", "Shapes.JAVA", "Shapes"},
  };
  for (const Case& c : cases) {
    const InMemoryConversion run = convertInMemory("Shapes\n", c.sourceName, kKeywords);
    EXPECT_EQ(run.exitCode, 0) << c.sourceName;
    EXPECT_EQ(run.pageName, c.pageName) << c.sourceName;
    EXPECT_EQ(run.console, testing_support::summaryText(c.pageName, c.summaryName,
                                                        {.lineCount = 1, .characterCount = 6}))
        << c.sourceName;
    const bool coloured = c.className == "Shapes";
    EXPECT_EQ(run.page,
              page(c.pageName, coloured ? "<font color=\"purple\">Shapes</font>" : "Shapes"))
        << c.sourceName;
  }
}

// A page named like a source is refused, as the program refuses it, in any letter case.
TEST(ConvertInMemory, RefusesAPageNameEndingInJava) {
  for (const char* name : {"A.java.java", "A.JaVa.java", "x.java.txt"}) {
    const InMemoryConversion run = convertInMemory("class A\n", name, kKeywords);
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_EQ(run.console, problem("The .html file name must not end in .java.\n")) << name;
    EXPECT_EQ(run.page, "") << name;
  }
}

// Both files are read in the program's text mode: CR LF as LF, nothing after a Ctrl-Z.
TEST(ConvertInMemory, ReadsBothFilesInTextMode) {
  const InMemoryConversion lf = convertInMemory("class A\n", "A.java", kKeywords);
  const InMemoryConversion crlfRun = convertInMemory("class A\r\n\x1A more", "A.java",
                                                     crlf(kKeywords) +
                                                         "\x1A"
                                                         "blue");
  EXPECT_EQ(crlfRun.page, lf.page);
  EXPECT_EQ(crlfRun.console, lf.console);
}

TEST(ConvertInMemory, WithoutAKeywordFileTakesTheBundledOne) {
  ASSERT_NE(bundledKeywordFile().find("record sealed"), std::string_view::npos);
  const InMemoryConversion run = convertInMemory("record R\n", "R.java", std::nullopt);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.page.find("<font color=\"blue\">record</font>"), std::string::npos) << run.page;
  // The bundled file numbers the lines.
  EXPECT_EQ(run.page, convertInMemory("record R\n", "R.java", bundledKeywordFile()).page);
  EXPECT_NE(run.page, convertInMemory("record R\n", "R.java", kKeywords).page);
}

TEST(ConvertInMemory, EmptySourceGivesAnEmptyPage) {
  const InMemoryConversion run = convertInMemory("", "E.java", kKeywords);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.page, page("E.html", ""));
  EXPECT_EQ(run.console, testing_support::summaryText("E.html", "E.java", {}));
}

}  // namespace
}  // namespace javapage
