// One run of the conversion, whatever its front end: the source and the page opened under their
// completed names, the class name entered, the page written and the outcome reported. Each front
// end gives the ends it converts between (files, memory) and the records the run reads and
// fills; nothing here is process-wide, so runs on several threads may share it.
#pragma once

#include <functional>
#include <string>

#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/console.h"
#include "platform/line_sink.h"
#include "platform/text_blocks.h"

namespace javapage {

// Where one run reads its source and writes its page.
class RunEnds {
 public:
  // Completes the two names and opens both ends under them, unless a rule refuses them; false
  // after the one line on err that says why.
  virtual bool open(std::string& sourceName, std::string& pageName, ConsoleOutput& err) = 0;
  virtual TextBlocks& source() = 0;
  virtual LineSink& page() = 0;
  // Closes both ends once the page is written; false after the lines on err that say what
  // failed.
  virtual bool close(ConsoleOutput& err) = 0;

 protected:
  ~RunEnds() = default;
};

// Opens the ends under the names as given, enters the class name into keywords with the class
// name's colour, writes the page with settings into stats, closes the ends and reports the
// conversion. True when the page was written and reported whole; false after the lines that
// say why, to which the front end adds its closing line. The names are left completed.
bool runConversion(std::string& sourceName, std::string& pageName, KeywordTable& keywords,
                   const HighlightSettings& settings, ConversionStats& stats, RunEnds& ends,
                   Console& console);

// What body gives, or false after "Not enough memory." when memory ran out in it: std::bad_alloc,
// or more keys than the keyword index holds, which would not fit in memory beside it either.
// Unwinding has freed what body held.
bool withinMemory(Console& console, const std::function<bool()>& body);

}  // namespace javapage
