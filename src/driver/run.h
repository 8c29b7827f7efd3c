// One run of the program: keyword file, file names, conversion, summary, pause.
#pragma once

#include "platform/console.h"

namespace javapage {

// argv[0] is the program's own name. Returns the process exit code: 0 after a conversion,
// 1 when a file could not be opened, the source could not be read, the page could not be
// written or memory ran out.
int run(int argc, const char* const* argv, Console& console);

}  // namespace javapage
