#include "support/conversion.h"

#include <algorithm>
#include <cstring>

#include "convert/document_writer.h"
#include "convert/keyword_index.h"

namespace javapage::testing_support {

MemoryBlocks::MemoryBlocks(std::string_view text, std::size_t blockSize, std::size_t offset,
                           Handout handout)
    : memory_(std::make_unique<char[]>(offset + text.size() + kPadding)),
      bytes_(memory_.get() + offset),
      size_(text.size()),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      offset_(offset),
      handout_(handout) {
  if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
}

TextBlocks::Block MemoryBlocks::nextBlock(std::size_t keep) {
  const std::size_t from = read_ - keep;
  const bool ended = read_ == size_;
  if (!ended) read_ += std::min(blockSize_, size_ - read_);
  if (handout_ == Handout::inPlace) return {bytes_ + from, bytes_ + read_, ended};
  // Memory of the block's own size, so that AddressSanitizer tells of a read past the padding;
  // make_unique clears it.
  const std::size_t size = read_ - from;
  block_ = std::make_unique<char[]>(offset_ + size + kPadding);
  char* begin = block_.get() + offset_;
  if (size > 0) std::memcpy(begin, bytes_ + from, size);
  return {begin, begin + size, ended};
}

std::vector<Classifier> classifiersOfThisBuild() {
  std::vector<Classifier> classifiers = {{"table", classifyBytes}};
  if (hasSse2()) classifiers.push_back({"SSE2", classifySse2});
  if (hasAvx2()) classifiers.push_back({"AVX2", classifyAvx2});
  return classifiers;
}

MemorySink::MemorySink(std::size_t spanSize)
    : buffer_(std::make_unique<char[]>(std::max<std::size_t>(spanSize, 1) + kSpare)),
      next_(buffer_.get()),
      end_(next_ + std::max<std::size_t>(spanSize, 1)) {}

void MemorySink::writeOut() {
  page_.append(buffer_.get(), static_cast<std::size_t>(next_ - buffer_.get()));
  next_ = buffer_.get();
}

LineSink::Span MemorySink::flush(char* filled, Flush what) {
  next_ = filled;
  if (what == Flush::lineFeed || what == Flush::lineEnd) {
    if (next_ == end_) writeOut();
    *next_++ = '\n';
  }
  if (what == Flush::lineEnd || what == Flush::all) ++flushes_;
  if (what != Flush::lineFeed) writeOut();
  return {next_, end_};
}

void writePageWith(TextBlocks& source, LineSink& page, const std::string& pageName,
                   const HighlightSettings& settings, ConversionStats& stats,
                   const KeywordTable* keywords, ClassifyBlock classify) {
  if (keywords == nullptr) {
    writePage(source, page, pageName, settings, stats, nullptr, classify);
    return;
  }
  const KeywordIndex index(*keywords);
  writePage(source, page, pageName, settings, stats, &index, classify);
}

std::vector<LongLine> entriesOf(const LongLines& lines) {
  std::vector<LongLine> entries;
  lines.visit([&entries](const LongLine& line) { entries.push_back(line); });
  return entries;
}

std::unique_ptr<LongLines> longLinesHolding(std::initializer_list<LongLine> lines) {
  return std::make_unique<LongLinesInMemory>(lines);
}

}  // namespace javapage::testing_support
