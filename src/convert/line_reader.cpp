#include "convert/line_reader.h"

namespace javapage {

BlockClasses::Chunks BlockClasses::classify(TextBlocks::Block block, ClassifyBlock classifier,
                                            bool wordGoesOn) {
  const auto size = static_cast<std::size_t>(block.end - block.begin);
  const std::size_t count = (size + kChunkBytes - 1) / kChunkBytes;
  if (chunks_.size() < count + 1) chunks_.resize(count + 1);
  ChunkClasses* chunks = chunks_.data();
  const bool wordRunsOn = classifier(block.begin, size, chunks, wordGoesOn);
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
  return {chunks, chunks + count, !block.ended && wordRunsOn};
}

}  // namespace javapage
