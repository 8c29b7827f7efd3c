// Completes the two file names and opens the source and the page.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/text_file.h"

namespace javapage {

// Appends ".java" to a source name and ".html" to a page name that hold no dot, then opens
// the source and, unless it is the source itself or its name ends in ".java" (in any letter
// case), the page, emptied. Both rules hold for the file the open reached as well as for the
// name: a page that breaks one is closed unwritten, and removed if the open created it. On a
// failure it writes one line to err and returns false; the page is never opened after the
// source has failed. The names stay completed either way.
bool openFiles(TextInputFile& source, TextOutputFile& page, std::string& sourceName,
               std::string& pageName, ConsoleOutput& err);

}  // namespace javapage
