#include "convert/line_reader.h"

namespace javapage {

void LineReader::readOn() {
  const auto keep = static_cast<std::size_t>(end_ - next_);
  columnsBefore_ += static_cast<std::uint64_t>(next_ - lineBegin_);
  const TextBlocks::Block block = source_.nextBlock(keep);
  begin_ = next_ = lineBegin_ = block.begin;
  end_ = block.end;
  ended_ = block.ended;
  const auto size = static_cast<std::size_t>(end_ - begin_);
  const std::size_t count = (size + kChunkBytes - 1) / kChunkBytes;
  // Grown, never shrunk: a resize clears only what it adds.
  if (chunkMemory_.size() < count + 1) chunkMemory_.resize(count + 1);
  ChunkClasses* chunks = chunkMemory_.data();
  classify_(begin_, size, chunks);
  chunks[count] = {};
  chunks_ = chunks;
  chunksEnd_ = chunks + count;
  if (!ended_ && size > 0) {
    // The classifier did not see the byte after the last: a mark that byte may complete is
    // looked at all the same, and then waits for the next block.
    const char last = end_[-1];
    ChunkClasses& chunk = chunks[count - 1];
    const std::uint64_t bit = std::uint64_t{1} << ((size - 1) % kChunkBytes);
    if (last == '\\') chunk.inText |= bit;
    if (last == '\\' || last == '/' || last == '*') {
      chunk.inBlockComment |= bit;
      chunk.inCode |= bit;
    }
  }
  if (!wordGoesOn_) return;
  // The word bytes the block starts with go on with the word before: none starts a word. They
  // are no other event, so clearing them in the code's mask clears the word starts alone.
  const auto run = static_cast<std::size_t>(wordEndFrom(begin_) - begin_);
  for (std::size_t chunk = 0; chunk * kChunkBytes < run; ++chunk) {
    const std::size_t left = run - chunk * kChunkBytes;
    chunks[chunk].inCode &= left >= kChunkBytes ? 0 : ~std::uint64_t{0} << left;
  }
  wordGoesOn_ = run == size && !ended_;
}

}  // namespace javapage
