#include "support/summary_text.h"

#include "support/crlf.h"

namespace javapage::testing_support {

namespace {

std::string longLineText(const Figures& figures) {
  const auto& lines = figures.longLines;
  if (lines.empty()) return "All lines had 74 or fewer characters.\n";
  std::string text = std::string("The following ") + (lines.size() == 1 ? "line is" : "lines are") +
                     " longer than 74 characters:\n";
  for (const auto& [number, width] : lines) {
    text +=
        "\tLine number " + std::to_string(number) + ": " + std::to_string(width) + " characters.\n";
  }
  return text;
}

}  // namespace

std::string summaryText(const std::string& pageName, const std::string& sourceName,
                        const Figures& figures) {
  return crlf("File conversion complete.\nOutput saved as " + pageName +
              "\n\n=== Summary information for file \"" + sourceName +
              "\" ===\nNumber of characters: " + std::to_string(figures.characterCount) +
              "\nNumber of lines: " + std::to_string(figures.lineCount) + "\n" +
              longLineText(figures));
}

}  // namespace javapage::testing_support
