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
  chunkCount_ = (size + kChunkBytes - 1) / kChunkBytes;
  // Grown, never shrunk: a resize clears only what it adds.
  if (chunks_.size() < chunkCount_) chunks_.resize(chunkCount_);
  classify_(begin_, size, chunks_.data());
  if (!wordGoesOn_) return;
  // The word bytes the block starts with go on with the word before: none starts a word.
  const char* stop = wordEndFrom(begin_);
  for (std::size_t chunk = 0; chunk * kChunkBytes < static_cast<std::size_t>(stop - begin_);
       ++chunk) {
    const auto left = static_cast<std::size_t>(stop - begin_) - chunk * kChunkBytes;
    chunks_[chunk].wordStarts &=
        left >= kChunkBytes ? 0 : ~std::uint64_t{0} << left;
  }
  wordGoesOn_ = stop == end_ && !ended_;
}

}  // namespace javapage
