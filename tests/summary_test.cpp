// The summary's wording for no, one and several long lines.
#include "report/summary.h"

#include <gtest/gtest.h>

#include "support/conversion.h"
#include "support/crlf.h"
#include "support/text_sinks.h"

namespace javapage {
namespace {

using testing_support::crlf;

// The summary as the console gets it, each line feed as CR LF.
std::string summaryOf(const std::string& name, const ConversionStats& stats) {
  std::string text;
  testing_support::MemoryConsoleOutput out(text);
  printSummary(name, out, stats);
  out.flush();
  return text;
}

TEST(Summary, NoLongLines) {
  EXPECT_EQ(summaryOf("A.java", {}),
            crlf("\n=== Summary information for file \"A.java\" ===\nNumber of characters: 0\n"
                 "Number of lines: 0\nAll lines had 74 or fewer characters.\n"));
}

TEST(Summary, OneLongLine) {
  ConversionStats stats{.lineCount = 12,
                        .characterCount = 1234567,
                        .longLines = testing_support::longLinesHolding({{7, 75}})};
  EXPECT_EQ(
      summaryOf("src/My File.txt", stats),
      crlf("\n=== Summary information for file \"src/My File.txt\" ===\n"
           "Number of characters: 1234567\nNumber of lines: 12\n"
           "The following line is longer than 74 characters:\n\tLine number 7: 75 characters.\n"));
}

TEST(Summary, SeveralLongLinesAndFiguresBeyond32Bits) {
  ConversionStats stats{
      .lineCount = 5000000000,
      .characterCount = 9000000000,
      .longLines = testing_support::longLinesHolding({{2, 80}, {4294967297, 5000000000}})};
  EXPECT_EQ(summaryOf("A.java", stats),
            crlf("\n=== Summary information for file \"A.java\" ===\n"
                 "Number of characters: 9000000000\nNumber of lines: 5000000000\n"
                 "The following lines are longer than 74 characters:\n"
                 "\tLine number 2: 80 characters.\n"
                 "\tLine number 4294967297: 5000000000 characters.\n"));
}

// Only the two count lines are flushed; the rest waits for the next flush, the pause's.
TEST(Summary, FlushesAfterEachCountLine) {
  std::string text;
  testing_support::MemoryConsoleOutput out(text);
  ConversionStats stats{.lineCount = 3,
                        .characterCount = 90,
                        .longLines = testing_support::longLinesHolding({{2, 80}})};
  printSummary("A.java", out, stats);
  EXPECT_EQ(text, crlf("\n=== Summary information for file \"A.java\" ===\n"
                       "Number of characters: 90\nNumber of lines: 3\n"));
  out.flush();
  EXPECT_EQ(text.substr(text.find("The following")),
            crlf("The following line is longer than 74 characters:\n"
                 "\tLine number 2: 80 characters.\n"));
}

}  // namespace
}  // namespace javapage
