// The colours and the line-number switch that keyWords.txt configures.
#pragma once

#include <string>

namespace javapage {

// Colour names are written into the page's markup exactly as stored.
struct HighlightSettings {
  std::string commentColor = "green";
  std::string backgroundColor = "white";
  std::string textColor = "black";
  std::string stringColor = "black";
  std::string classNameColor = "purple";
  bool showLineNumbers = false;
};

// The console program's settings: filled by loadKeywordFile, read by the conversion, both handed
// them by its run. Defined in src/driver/process_records.cpp.
extern HighlightSettings highlightSettings;

}  // namespace javapage
