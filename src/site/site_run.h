// javapage-site's run: the command line, the keyword file, the sources, the pages on as many
// threads as asked, the index and the exit status.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_page.h"
#include "site/source_tree.h"

namespace javapage::site {

// What the console and the index call the keyword file built into the program.
extern const std::string_view kBuiltInKeywordFile;

// A line of standard error that names the program: "javapage-site: " and text.
std::string complaint(std::string_view text);

// The lines of standard error that name each source whose page was not written, with its
// reason; written gets how many were.
std::string pageFailures(const std::vector<SiteSource>& sources,
                         const std::vector<PageOutcome>& outcomes, std::size_t& written);

// The lines of standard output that end a run: which keyword file, how many pages were written
// and where the index is.
std::string runReport(std::string_view keywordFile, std::size_t written, std::string_view output);

// The exit status of a run that went on to its end: 0 when every source became a page under its
// own name and the index was written, else 1.
int runStatus(bool everyPageWritten, bool everyNameFound, bool noPageRenamed, bool indexed);

// Items in units of work, each of items of one folder (folderOf[i] names item i's, in any one
// spelling): the system makes the files of one folder one at a time, and threads that each fill
// a folder of their own seldom wait for one another. A folder of more than a quarter of a
// thread's share of the items is cut into parts, so that a flat tree still spreads over every
// thread, and the largest units come first, so that no thread is left with a large one at the
// end.
std::vector<std::vector<std::size_t>> unitsOfWork(const std::vector<std::string>& folderOf,
                                                  unsigned jobs);

// argv[0] is the program's own name; the names are UTF-8. Returns the exit status: 0 when every
// source became a page, 1 when any failed, 2 for a usage error.
int siteMain(int argc, const char* const* argv);

}  // namespace javapage::site
