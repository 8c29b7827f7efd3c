// The keyword file reader on any bytes as keyWords.txt. Besides crashes it checks that the
// reader, fed through the program's text layer with buffers of every size, takes exactly what
// formatted stream extraction takes from the same text, and that a CR LF copy of the file
// reads the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "config/keyword_file.h"
#include "memory_file.h"
#include "platform/text_buffer.h"
#include "support/crlf.h"
#include "support/page_model.h"

namespace javapage {
namespace {

struct Configuration {
  KeywordTable keywords;
  HighlightSettings settings;

  bool operator==(const Configuration& other) const {
    const HighlightSettings& a = settings;
    const HighlightSettings& b = other.settings;
    return keywords == other.keywords && a.commentColor == b.commentColor &&
           a.backgroundColor == b.backgroundColor && a.textColor == b.textColor &&
           a.stringColor == b.stringColor && a.classNameColor == b.classNameColor &&
           a.showLineNumbers == b.showLineNumbers;
  }
};

// The reading that the reader imitates, done with the standard library's own line and
// formatted extraction on the text that text mode yields.
Configuration referenceRead(const std::string& text) {
  std::istringstream file(text);
  std::string accumulated;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.front() == '!') continue;
    accumulated += line;
    accumulated += ' ';
  }
  std::istringstream tokens(accumulated);
  Configuration result;
  int count = 0;
  tokens >> count;
  // A failed stream reads nothing more, so the remaining groups can be skipped.
  for (int group = 0; group < count && tokens; ++group) {
    std::string color;
    tokens >> color;
    for (std::string word; tokens >> word && word != "END";) result.keywords.emplace(word, color);
  }
  HighlightSettings& settings = result.settings;
  std::string label;
  for (std::string* value : {&settings.commentColor, &settings.textColor, &settings.backgroundColor,
                             &settings.stringColor, &settings.classNameColor}) {
    tokens >> label >> *value;
  }
  std::string lineNumbers;
  tokens >> label >> lineNumbers;
  settings.showLineNumbers = lineNumbers == "yes";
  return result;
}

Configuration readThroughTextLayer(fuzzing::MemoryFile& file, std::string_view bytes,
                                   std::size_t bufferSize) {
  file.reset(bytes);
  TextReadBuf buffer(bufferSize);
  buffer.attach(file.fd());
  Configuration result;
  readKeywords(buffer, result.keywords, result.settings);
  return result;
}

}  // namespace
}  // namespace javapage

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace javapage;
  using testing_support::crlf;
  static fuzzing::MemoryFile file;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text = model::readAsText(bytes);

  Configuration expected = referenceRead(text);
  FUZZ_CHECK(readThroughTextLayer(file, bytes, kTextBufferSize) == expected);
  // Small buffers put every CR and line end on a buffer boundary somewhere.
  FUZZ_CHECK(readThroughTextLayer(file, bytes, 1 + size % 7) == expected);
  FUZZ_CHECK(readThroughTextLayer(file, crlf(text), 1 + size % 5) == expected);
  return 0;
}
