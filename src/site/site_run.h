// javapage-site's run: the command line, the keyword file, the sources, the pages on as many
// threads as asked, the index and the exit status.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace javapage::site {

// What the console and the index call the keyword file built into the program.
extern const std::string_view kBuiltInKeywordFile;

// A line of standard error that names the program: "javapage-site: " and text.
std::string complaint(std::string_view text);

// The lines of standard output that end a run: which keyword file, how many pages were written
// and where the index is.
std::string runReport(std::string_view keywordFile, std::size_t written, std::string_view output);

// The exit status of a run that went on to its end: 0 when every source became a page under its
// own name and the index was written, else 1.
int runStatus(bool everyPageWritten, bool everyNameFound, bool noPageRenamed, bool indexed);

// argv[0] is the program's own name; the names are UTF-8. Returns the exit status: 0 when every
// source became a page, 1 when any failed, 2 for a usage error.
int siteMain(int argc, const char* const* argv);

}  // namespace javapage::site
