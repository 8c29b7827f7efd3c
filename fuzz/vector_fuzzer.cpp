// The vector classifier held against the byte-by-byte one, which gives the masks of its
// definition: on any bytes, at any alignment, the masks must be equal, and so must the pages and
// statistics that the writer makes with each, at every block size.
//
// Input: one byte giving the block size (0 for whole blocks), one byte whose low six bits give
// the text's offset from a 64-byte boundary and whose top bit turns line numbers on, two bytes
// (little-endian) giving the length of the keyword text, the keyword text, then the source.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/keyword_file.h"
#include "convert/byte_classes.h"
#include "memory_file.h"
#include "platform/text_buffer.h"
#include "support/conversion.h"

namespace javapage {
namespace {

bool sameMasks(const ChunkClasses& a, const ChunkClasses& b) {
  return a.inText == b.inText && a.inBlockComment == b.inBlockComment && a.inCode == b.inCode &&
         a.wordBytes == b.wordBytes;
}

struct Run {
  std::string page;
  ConversionStats stats;
};

Run convert(std::string_view source, std::size_t blockSize, std::size_t offset,
            const HighlightSettings& settings, const KeywordTable& keywords,
            ClassifyBlock classify) {
  testing_support::MemoryBlocks in(source, blockSize, offset);
  testing_support::MemorySink out;
  Run run;
  testing_support::writePageWith(in, out, "Fuzz.html", settings, run.stats, &keywords, classify);
  run.page = out.page();
  return run;
}

bool sameStats(const ConversionStats& a, const ConversionStats& b) {
  if (a.lineCount != b.lineCount || a.characterCount != b.characterCount ||
      a.longLines->size() != b.longLines->size()) {
    return false;
  }
  const std::vector<LongLine> aLines = testing_support::entriesOf(*a.longLines);
  const std::vector<LongLine> bLines = testing_support::entriesOf(*b.longLines);
  for (std::size_t i = 0; i < aLines.size(); ++i) {
    if (aLines[i].lineNumber != bLines[i].lineNumber || aLines[i].length != bLines[i].length) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace javapage

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace javapage;
  if (size < 4) return 0;
  const std::size_t blockSize = data[0] == 0 ? 64 * 1024 : data[0];
  const std::size_t offset = data[1] & 63u;
  const std::size_t keywordSize =
      std::min(static_cast<std::size_t>(data[2] | data[3] << 8), size - 4);
  const std::string keywordText(reinterpret_cast<const char*>(data) + 4, keywordSize);
  const std::string_view source(reinterpret_cast<const char*>(data) + 4 + keywordSize,
                                size - 4 - keywordSize);

  // The masks themselves, of the source where it lies and at the offset asked for.
  const std::size_t chunks = (source.size() + kChunkBytes - 1) / kChunkBytes;
  auto memory = std::make_unique<char[]>(kChunkBytes + source.size() + kChunkBytes);
  char* text = memory.get() + offset;
  if (!source.empty()) std::memcpy(text, source.data(), source.size());
  std::vector<ChunkClasses> bytewise(chunks);
  std::vector<ChunkClasses> sse2Masks(chunks);
  std::vector<ChunkClasses> avx2Masks(chunks);
  // The carry into the text, and the one out of it, as a block after a word gives and takes it.
  const bool wordGoesOn = (data[1] & 0x40u) != 0;
  const bool bytewiseOn = classifyBytes(text, source.size(), bytewise.data(), wordGoesOn);
  FUZZ_CHECK(classifySse2(text, source.size(), sse2Masks.data(), wordGoesOn) == bytewiseOn);
  if (hasAvx2()) {
    FUZZ_CHECK(classifyAvx2(text, source.size(), avx2Masks.data(), wordGoesOn) == bytewiseOn);
  }
  for (std::size_t i = 0; i < chunks; ++i) {
    FUZZ_CHECK(sameMasks(bytewise[i], sse2Masks[i]));
    if (hasAvx2()) FUZZ_CHECK(sameMasks(bytewise[i], avx2Masks[i]));
  }

  KeywordTable keywords;
  HighlightSettings settings;
  TextReadBuf keywordFile;
  keywordFile.attach(keywordText);
  readKeywords(keywordFile, keywords, settings);
  settings.showLineNumbers = (data[1] & 0x80u) != 0;
  const Run scalar = convert(source, blockSize, offset, settings, keywords, classifyBytes);
  const Run sse2 = convert(source, blockSize, offset, settings, keywords, classifySse2);
  FUZZ_CHECK(scalar.page == sse2.page);
  FUZZ_CHECK(sameStats(scalar.stats, sse2.stats));
  if (hasAvx2()) {
    const Run avx2Run = convert(source, blockSize, offset, settings, keywords, classifyAvx2);
    FUZZ_CHECK(avx2Run.page == sse2.page);
    FUZZ_CHECK(sameStats(avx2Run.stats, sse2.stats));
  }
  return 0;
}
