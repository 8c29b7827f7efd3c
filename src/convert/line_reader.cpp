#include "convert/line_reader.h"

namespace javapage {

BlockClasses::Chunks BlockClasses::classify(TextBlocks::Block block, ClassifyBlock classifier,
                                            bool wordGoesOn) {
  const auto size = static_cast<std::size_t>(block.end - block.begin);
  const std::size_t count = (size + kChunkBytes - 1) / kChunkBytes;
  if (chunks_.size() < count + 1) chunks_.resize(count + 1);
  ChunkClasses* chunks = chunks_.data();
  classifier(block.begin, size, chunks);
  chunks[count] = {};
  if (!block.ended && size > 0) {
    const char last = block.end[-1];
    ChunkClasses& chunk = chunks[count - 1];
    const std::uint64_t bit = std::uint64_t{1} << ((size - 1) % kChunkBytes);
    if (last == '\\') chunk.inText |= bit;
    if (last == '\\' || last == '/' || last == '*') {
      chunk.inBlockComment |= bit;
      chunk.inCode |= bit;
    }
  }
  if (wordGoesOn) {
    // Word bytes are no other event, so clearing them in the code's mask clears the word starts
    // alone.
    std::size_t chunk = 0;
    std::uint64_t words = chunks[0].wordBytes;
    while (chunk < count && words == ~std::uint64_t{0}) {
      chunks[chunk].inCode = 0;
      words = chunks[++chunk].wordBytes;
    }
    const auto run = static_cast<std::size_t>(std::countr_one(words));
    chunks[chunk].inCode &= ~std::uint64_t{0} << run;  // run < 64: the chunk of zeros stops it
    wordGoesOn = !block.ended && chunk * kChunkBytes + run >= size;
  }
  return {chunks, chunks + count, wordGoesOn};
}

}  // namespace javapage
