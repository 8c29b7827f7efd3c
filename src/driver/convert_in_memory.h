// A run of the program held in memory, for a front end without files: the source's bytes and
// name in, the page's bytes and name, the console text and the exit code out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace javapage {

struct InMemoryConversion {
  std::string page;      // the page file's bytes; empty unless the run converted
  std::string pageName;  // as the program names the page file
  std::string console;   // what the program prints, in its text mode, without the pause
  int exitCode = 0;      // as the program's: 0 after a conversion, else 1
};

// Converts source as `javapage sourceName` converts a file of these bytes named so, with the
// keyword file's bytes, or without them the bundled one. Each call has settings, statistics
// and long lines of its own. Running out of memory ends the call as it ends the program's run:
// what was held is freed, and the next call starts afresh.
InMemoryConversion convertInMemory(std::string_view source, std::string_view sourceName,
                                   std::optional<std::string_view> keywordFile);

// The complete keyWords.txt, built in.
std::string_view bundledKeywordFile();

}  // namespace javapage
