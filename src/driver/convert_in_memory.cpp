#include "driver/convert_in_memory.h"

#include <utility>

#include "config/keyword_file.h"
#include "driver/file_names.h"
#include "driver/run_conversion.h"
#include "driver/run_report.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/console.h"
#include "platform/text_buffer.h"

namespace javapage {

namespace {

// The ends of a run in memory: the source's bytes, read through the text layer as a file of
// them would be, and the page's bytes, filled in place.
class MemoryEnds final : public RunEnds {
 public:
  MemoryEnds(std::string_view source, std::string& page)
      : sourceBytes_(source), pageBytes_(page), page_(1) {}

  // Only the names' own rule applies: there are no files to be the same.
  bool open(std::string& sourceName, std::string& pageName, ConsoleOutput& err) override {
    completeNames(sourceName, pageName);
    if (endsInJava(pageName)) {
      err << kJavaPageNameRefused;
      return false;
    }
    source_.attach(sourceBytes_);
    // A buffer for the page of typical code from the start, about 2.4 times its source: no copy
    // as it grows, and no more memory at its peak than the page itself takes.
    page_.fillInPlace(pageBytes_, sourceBytes_.size() / 2 * 5 + kTextBufferSize);
    return true;
  }
  TextBlocks& source() override { return source_; }
  LineSink& page() override { return page_; }
  bool close(ConsoleOutput& /*err*/) override {
    page_.detach();
    return true;
  }

 private:
  std::string_view sourceBytes_;
  std::string& pageBytes_;
  TextReadBuf source_;
  TextWriteBuf page_;
};

}  // namespace

InMemoryConversion convertInMemory(std::string_view source, std::string_view sourceName,
                                   std::optional<std::string_view> keywordFile) {
  InMemoryConversion result;
  // Standard output and standard error into one text, in the order a console shows them. What
  // was printed before memory ran out stays printed.
  std::string text;
  {
    Console console({}, text, text);
    const bool converted = withinMemory(console, [&] {
      KeywordTable keywords;
      HighlightSettings settings;
      {
        TextReadBuf file;
        file.attach(keywordFile.value_or(bundledKeywordFile()));
        readKeywords(file, keywords, settings);
      }
      ConversionStats stats;
      std::string name(sourceName);
      result.pageName = pageNameFor(name);
      MemoryEnds ends(source, result.page);
      return runConversion(name, result.pageName, keywords, settings, stats, ends, console);
    });
    if (!converted) {
      result.page = std::string();  // a page cut short, or the memory it held
      reportFailure(console);
    }
    result.exitCode = converted ? 0 : 1;
    console.out.flush();
  }
  result.console = std::move(text);
  return result;
}

}  // namespace javapage
