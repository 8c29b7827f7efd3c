#include "driver/convert_in_memory.h"

#include <new>
#include <sstream>

#include "config/keyword_file.h"
#include "convert/document_writer.h"
#include "convert/keyword_index.h"
#include "driver/file_names.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/memory_text.h"
#include "report/summary.h"

namespace javapage {

namespace {

int fail(std::ostream& console) {
  console << "There was a problem. Closing program.\n";
  return 1;
}

int convertSequence(std::string_view source, std::string_view sourceArgument,
                    std::optional<std::string_view> keywordFile, std::ostream& console,
                    InMemoryConversion& result) {
  KeywordTable keywords;
  HighlightSettings settings;
  {
    std::istringstream file(textOfBytes(keywordFile.value_or(bundledKeywordFile())));
    readKeywords(file, keywords, settings);
  }

  std::string sourceName(sourceArgument);
  result.pageName = pageNameFor(sourceName);
  completeName(sourceName, kSourceExtension);
  completeName(result.pageName, kPageExtension);
  if (endsInJava(result.pageName)) {
    console << kJavaPageNameRefused;
    return fail(console);
  }
  keywords.insert_or_assign(classNameFor(sourceName), settings.classNameColor);

  ConversionStats stats;
  {
    const KeywordIndex index(keywords);
    MemoryTextBlocks blocks(source);
    // Room for the page of typical code from the start, about 2.4 times its source: no copy
    // as it grows, and no more memory at its peak than the page itself takes.
    MemoryLineSink page(source.size() / 2 * 5 + kTextBufferSize);
    writePage(blocks, page, result.pageName, settings, stats, &index);
    result.page = page.take();
  }
  console << "File conversion complete.\n";
  console << "Output saved as " << result.pageName << '\n';
  if (!printSummary(sourceName, console, stats)) {
    console << "The list of long lines could not be read back.\n";
    return fail(console);
  }
  return 0;
}

// The console's text mode: each line feed goes out as CR LF.
std::string consoleText(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

}  // namespace

InMemoryConversion convertInMemory(std::string_view source, std::string_view sourceName,
                                   std::optional<std::string_view> keywordFile) {
  InMemoryConversion result;
  // Written to before the conversion may run out of memory, and kept: what was printed stays
  // printed, as on the console.
  std::ostringstream console;
  try {
    result.exitCode = convertSequence(source, sourceName, keywordFile, console, result);
  } catch (const std::bad_alloc&) {
    // Unwinding has freed what the conversion held.
    result.page = std::string();
    console << "Not enough memory.\n";
    result.exitCode = fail(console);
  }
  try {
    result.console = consoleText(console.str());
  } catch (const std::bad_alloc&) {
    result.console = "Not enough memory.\r\nThere was a problem. Closing program.\r\n";
    result.exitCode = 1;
  }
  return result;
}

}  // namespace javapage
