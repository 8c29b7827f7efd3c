// keyWords.txt put together from named pieces: the group count, the groups, the settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace javapage::testing_support {

// The six settings a file gives after its groups, each a label and its value.
struct Settings {
  std::string comment = "green";
  std::string text = "black";
  std::string background = "white";
  std::string string = "maroon";
  std::string className = "purple";
  std::string lineNumbers = "no";
};

// The settings one pair a line, with the labels a user writes.
inline std::string settingsText(const Settings& settings) {
  return "comment: " + settings.comment + "\ntext: " + settings.text +
         "\nbackground: " + settings.background + "\nstring: " + settings.string +
         "\nclassname: " + settings.className + "\nlinenumbers: " + settings.lineNumbers + "\n";
}

// The usual colours, without line numbers and with them.
inline const std::string kSettings = settingsText({});
inline const std::string kSettingsWithNumbers = settingsText({.lineNumbers = "yes"});

// One group on a line of its own: its colour, its words (blank-separated) and the END that
// closes it.
inline std::string group(std::string_view colour, std::string_view words) {
  return std::string(colour) + " " + std::string(words) + " END\n";
}

// The whole file: the count on its first line, then the groups, then the settings. The count is
// text, so that it may be out of range, signed or padded.
inline std::string keywordText(std::string_view count, const std::vector<std::string>& groups,
                               std::string_view settings) {
  std::string text = std::string(count) + "\n";
  for (const std::string& g : groups) text += g;
  return text + std::string(settings);
}

}  // namespace javapage::testing_support
