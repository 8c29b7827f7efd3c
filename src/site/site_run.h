// javapage-site's run: the command line, the keyword file, the sources, the pages on as many
// threads as asked, the index and the exit status.
#pragma once

namespace javapage::site {

// argv[0] is the program's own name; the names are UTF-8. Returns the exit status: 0 when every
// source became a page, 1 when any failed, 2 for a usage error.
int siteMain(int argc, const char* const* argv);

}  // namespace javapage::site
