// The whole conversion on any keyword text and any source bytes. Besides crashes it checks on
// every input that
// - the page holds one page line per source line between its frame, and the statistics equal
//   the line count and widths worked out from the source bytes themselves;
// - without the highlighter the page is exactly the plain page worked out from the bytes;
// - the highlighter changes neither the statistics nor the visible text of any line;
// - the coloured page is exactly the page worked out from the highlighter's states and marks;
// - the colour names reach the page verbatim;
// - an LF copy and a CR LF copy of the source give the same page.
//
// Input: one byte of options, one byte giving the most bytes a read of the source may give
// (0 for no limit), two bytes (little-endian) giving the length of the keyword text, the
// keyword text, then the source bytes. The limit puts the end of the writer's block at any
// place of a line, which sources of a few kilobytes would otherwise never reach.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/keyword_file.h"
#include "memory_file.h"
#include "platform/text_buffer.h"
#include "support/conversion.h"
#include "support/crlf.h"
#include "support/page_model.h"

namespace javapage {
namespace {

constexpr char kTitle[] = "Fuzz.html";
constexpr std::size_t kReadBufferSizes[] = {kTextBufferSize, 1, 2, 3, 4, 5, 8, 17};
constexpr std::size_t kWriteBufferSizes[] = {kTextBufferSize, 1, 2, 7};

struct Options {
  std::size_t readBufferSize;
  std::size_t writeBufferSize;
  bool flipLineNumbers;
  bool addClassName;

  explicit Options(std::uint8_t bits)
      : readBufferSize(kReadBufferSizes[bits & 7]),
        writeBufferSize(kWriteBufferSizes[(bits >> 3) & 3]),
        flipLineNumbers((bits & 0x20) != 0),
        addClassName((bits & 0x40) != 0) {}
};

struct Run {
  std::string page;
  ConversionStats stats;
};

bool sameFigures(const ConversionStats& stats, const model::Figures& figures) {
  if (stats.lineCount != figures.lineCount || stats.characterCount != figures.characterCount ||
      stats.longLines->size() != figures.longLines.size()) {
    return false;
  }
  const std::vector<LongLine> longLines = testing_support::entriesOf(*stats.longLines);
  for (std::size_t i = 0; i < longLines.size(); ++i) {
    if (longLines[i].lineNumber != figures.longLines[i].first ||
        longLines[i].length != figures.longLines[i].second) {
      return false;
    }
  }
  return true;
}

// The source read through the text layer from a file holding bytes, in reads of at most
// readSize bytes; the page in memory.
Run convertFile(fuzzing::MemoryFile& file, std::string_view bytes, std::size_t readSize,
                const HighlightSettings& settings, const KeywordTable* keywords) {
  file.reset(bytes);
  TextReadBuf source(readSize);
  source.attach(file.fd());
  testing_support::MemorySink page;
  Run run;
  testing_support::writePageWith(source, page, kTitle, settings, run.stats, keywords);
  run.page = page.page();
  return run;
}

// The first word of the text, as the class name the driver would enter.
std::string firstWord(std::string_view text) {
  auto isWordByte = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::size_t start = 0;
  while (start < text.size() && !isWordByte(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && isWordByte(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

// The same configuration with every colour replaced by a short name that holds no markup,
// and the way back from those names to the colours.
struct SafeColors {
  HighlightSettings settings;
  KeywordTable keywords;
  std::map<std::string, std::string, std::less<>> original;

  SafeColors(const HighlightSettings& real, const KeywordTable& realKeywords) {
    settings.showLineNumbers = real.showLineNumbers;
    settings.commentColor = name("C", real.commentColor);
    settings.textColor = name("T", real.textColor);
    settings.stringColor = name("S", real.stringColor);
    settings.backgroundColor = name("B", real.backgroundColor);
    settings.classNameColor = name("N", real.classNameColor);
    std::map<std::string, std::string> byColor;
    for (const auto& [word, color] : realKeywords) {
      // Appended rather than "K" + ...: g++ 12 warns of an overlap on that (-Wrestrict).
      std::string safe = "K";
      safe += std::to_string(byColor.size());
      auto [entry, added] = byColor.try_emplace(color, std::move(safe));
      if (added) original[entry->second] = color;
      keywords.emplace(word, entry->second);
    }
  }

  std::string name(const std::string& safe, const std::string& real) {
    original[safe] = real;
    return safe;
  }

  // The page text with each short name put back inside its font tag.
  std::string restore(std::string_view text) const {
    constexpr std::string_view kOpen = "<font color=\"";
    std::string result;
    std::size_t i = 0;
    for (std::size_t tag; (tag = text.find(kOpen, i)) != std::string_view::npos;) {
      std::size_t start = tag + kOpen.size();
      std::size_t end = text.find('"', start);
      FUZZ_CHECK(end != std::string_view::npos);
      auto color = original.find(text.substr(start, end - start));
      FUZZ_CHECK(color != original.end());
      result.append(text.substr(i, start - i));
      result += color->second;
      i = end;
    }
    result.append(text.substr(i));
    return result;
  }
};

}  // namespace
}  // namespace javapage

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace javapage;
  using testing_support::crlf;
  if (size < 4) return 0;
  static fuzzing::MemoryFile sourceFile;
  static fuzzing::MemoryFile pageFile;
  const Options options(data[0]);
  const std::size_t readLimit = data[1];
  const std::size_t readSize =
      readLimit > 0 ? std::min(readLimit, options.readBufferSize) : options.readBufferSize;
  std::size_t keywordSize = std::min(static_cast<std::size_t>(data[2] | data[3] << 8), size - 4);
  std::string keywordText(reinterpret_cast<const char*>(data) + 4, keywordSize);
  std::string_view bytes(reinterpret_cast<const char*>(data) + 4 + keywordSize,
                         size - 4 - keywordSize);

  KeywordTable keywords;
  HighlightSettings settings;
  TextReadBuf keywordFile;
  keywordFile.attach(keywordText);
  readKeywords(keywordFile, keywords, settings);
  if (options.flipLineNumbers) settings.showLineNumbers = !settings.showLineNumbers;
  const std::string text = model::readAsText(bytes);
  if (options.addClassName) keywords.insert_or_assign(firstWord(text), settings.classNameColor);
  const model::Figures figures = model::figuresOf(text);

  // The run as the program makes it: the real colours, both files through the text layer.
  Run real;
  {
    sourceFile.reset(bytes);
    pageFile.reset("");
    TextReadBuf in(readSize);
    in.attach(sourceFile.fd());
    TextWriteBuf out(options.writeBufferSize);
    out.attach(pageFile.fd());
    testing_support::writePageWith(in, out, kTitle, settings, real.stats, &keywords);
    FUZZ_CHECK(!out.failed());
    real.page = pageFile.contents();
  }
  FUZZ_CHECK(sameFigures(real.stats, figures));

  const SafeColors safe(settings, keywords);
  model::Frame frame{.title = kTitle,
                     .background = safe.settings.backgroundColor,
                     .text = safe.settings.textColor,
                     .lineNumbers = safe.settings.showLineNumbers};

  Run plain = convertFile(sourceFile, bytes, readSize, safe.settings, nullptr);
  FUZZ_CHECK(sameFigures(plain.stats, figures));
  FUZZ_CHECK(plain.page == model::plainPage(text, frame));

  // Whole blocks here: the real run, held against this one below, had short ones.
  Run coloured = convertFile(sourceFile, bytes, kTextBufferSize, safe.settings, &safe.keywords);
  FUZZ_CHECK(sameFigures(coloured.stats, figures));
  const std::string head = model::pageHead(frame);
  FUZZ_CHECK(coloured.page.starts_with(head) && coloured.page.ends_with(model::kPageTail));
  std::string_view body(coloured.page);
  body = body.substr(head.size(), body.size() - head.size() - model::kPageTail.size());
  std::vector<std::string_view> pageLines = model::linesOf(body);
  const std::vector<std::string_view> sourceLines = model::linesOf(text);
  FUZZ_CHECK(body.empty() || body.back() == '\n');
  FUZZ_CHECK(pageLines.size() == figures.lineCount);
  for (std::size_t i = 0; i < pageLines.size(); ++i) {
    FUZZ_CHECK(model::visibleText(pageLines[i], safe.settings.textColor) ==
               model::visibleText(model::plainLine(sourceLines[i], i + 1, frame),
                                  safe.settings.textColor));
  }

  const model::Colours colours{.comment = safe.settings.commentColor,
                               .string = safe.settings.stringColor,
                               .text = safe.settings.textColor};
  FUZZ_CHECK(coloured.page == model::colouredPage(text, frame, colours, safe.keywords));

  model::Frame realFrame{.title = kTitle,
                         .background = settings.backgroundColor,
                         .text = settings.textColor,
                         .lineNumbers = settings.showLineNumbers};
  FUZZ_CHECK(real.page ==
             crlf(model::pageHead(realFrame) + safe.restore(coloured.page.substr(head.size()))));

  Run crlfCopy = convertFile(sourceFile, crlf(text), readSize, safe.settings, &safe.keywords);
  FUZZ_CHECK(crlfCopy.page == coloured.page);
  FUZZ_CHECK(sameFigures(crlfCopy.stats, figures));
  return 0;
}
