#include "driver/run_conversion.h"

#include <new>

#include "convert/convert_to_html.h"
#include "convert/keyword_index.h"
#include "driver/file_names.h"
#include "driver/run_report.h"

namespace javapage {

bool runConversion(std::string& sourceName, std::string& pageName, KeywordTable& keywords,
                   const HighlightSettings& settings, ConversionStats& stats, RunEnds& ends,
                   Console& console) {
  if (!ends.open(sourceName, pageName, console.err)) return false;
  keywords.insert_or_assign(classNameFor(sourceName), settings.classNameColor);
  convertToHtml(ends.source(), ends.page(), pageName, keywords, settings, stats);
  // The page then holds what was read before an error, and its end.
  if (!ends.close(console.err)) return false;
  return reportConversion(console, pageName, sourceName, stats);
}

bool withinMemory(Console& console, const std::function<bool()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const TooManyKeys&) {
  }
  reportOutOfMemory(console);
  return false;
}

}  // namespace javapage
