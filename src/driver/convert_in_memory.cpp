#include "driver/convert_in_memory.h"

#include <new>
#include <utility>

#include "config/keyword_file.h"
#include "convert/document_writer.h"
#include "convert/keyword_index.h"
#include "driver/file_names.h"
#include "driver/run_report.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/console.h"
#include "platform/page_in_memory.h"
#include "platform/text_buffer.h"

namespace javapage {

namespace {

// The program's failure, without its pause.
int fail(Console& console) {
  reportFailure(console);
  return 1;
}

// The page of source, read through the text layer over memory, as a page file's bytes.
std::string pageOf(std::string_view source, const std::string& pageName,
                   const HighlightSettings& settings, const KeywordTable& keywords,
                   ConversionStats& stats) {
  const KeywordIndex index(keywords);
  TextReadBuf text;
  text.attach(source);
  // A buffer for the page of typical code from the start, about 2.4 times its source: no copy as
  // it grows, and no more memory at its peak than the page itself takes.
  PageInMemory page(source.size() / 2 * 5 + kTextBufferSize);
  writePage(text, page, pageName, settings, stats, &index);
  return page.take();
}

int convertSequence(std::string_view source, std::string_view sourceArgument,
                    std::optional<std::string_view> keywordFile, Console& console,
                    InMemoryConversion& result) {
  KeywordTable keywords;
  HighlightSettings settings;
  {
    TextReadBuf file;
    file.attach(keywordFile.value_or(bundledKeywordFile()));
    readKeywords(file, keywords, settings);
  }

  std::string sourceName(sourceArgument);
  result.pageName = pageNameFor(sourceName);
  completeName(sourceName, kSourceExtension);
  completeName(result.pageName, kPageExtension);
  if (endsInJava(result.pageName)) {
    console.err << kJavaPageNameRefused;
    return fail(console);
  }
  keywords.insert_or_assign(classNameFor(sourceName), settings.classNameColor);

  ConversionStats stats;
  result.page = pageOf(source, result.pageName, settings, keywords, stats);
  if (!reportConversion(console, result.pageName, sourceName, stats)) return fail(console);
  return 0;
}

}  // namespace

InMemoryConversion convertInMemory(std::string_view source, std::string_view sourceName,
                                   std::optional<std::string_view> keywordFile) {
  InMemoryConversion result;
  // Standard output and standard error into one text, in the order a console shows them. What
  // was printed before memory ran out stays printed.
  std::string text;
  {
    Console console({}, text, text);
    try {
      result.exitCode = convertSequence(source, sourceName, keywordFile, console, result);
    } catch (const std::bad_alloc&) {
      // Unwinding has freed what the conversion held.
      result.page = std::string();
      reportOutOfMemory(console);
      result.exitCode = fail(console);
    } catch (const TooManyKeys&) {
      // More keys than the index holds would not fit in memory beside it either.
      result.page = std::string();
      reportOutOfMemory(console);
      result.exitCode = fail(console);
    }
    console.out.flush();
  }
  result.console = std::move(text);
  return result;
}

}  // namespace javapage
