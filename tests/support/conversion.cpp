#include "support/conversion.h"

#include <algorithm>
#include <cstring>

#include "convert/document_writer.h"
#include "convert/syntax_highlighter.h"

namespace javapage::testing_support {

MemoryBlocks::MemoryBlocks(std::string_view text, std::size_t blockSize)
    : bytes_(std::make_unique<char[]>(text.size() + kPadding)),
      size_(text.size()),
      blockSize_(std::max<std::size_t>(blockSize, 1)) {
  if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
}

// The kept bytes lie right before the new ones already.
TextBlocks::Block MemoryBlocks::nextBlock(std::size_t keep) {
  const char* begin = bytes_.get() + read_ - keep;
  if (read_ == size_) return {begin, bytes_.get() + read_, true};
  read_ += std::min(blockSize_, size_ - read_);
  return {begin, bytes_.get() + read_, false};
}

MemorySink::MemorySink(std::size_t roomSize)
    : room_(std::make_unique<char[]>(std::max<std::size_t>(roomSize, 1) + kSpare)),
      roomSize_(std::max<std::size_t>(roomSize, 1)) {}

LineSink::Room MemorySink::room() { return {room_.get(), room_.get() + roomSize_}; }

LineSink::Room MemorySink::writeFullRoom(char* next) {
  page_.append(room_.get(), static_cast<std::size_t>(next - room_.get()));
  return room();
}

LineSink::Room MemorySink::endLine(char* next) {
  Room free = next < room_.get() + roomSize_ ? Room{next, nullptr} : writeFullRoom(next);
  *free.next = '\n';
  return {free.next + 1, room_.get() + roomSize_};
}

LineSink::Room MemorySink::flush(char* next) {
  ++flushes_;
  return writeFullRoom(next);
}

void writePageWith(TextBlocks& source, LineSink& page, const std::string& pageName,
                   const HighlightSettings& settings, ConversionStats& stats,
                   const KeywordTable* keywords, ClassifyBlock classify) {
  if (keywords == nullptr) {
    writePage(source, page, pageName, settings, stats, nullptr, classify);
    return;
  }
  SyntaxHighlighter highlighter(*keywords, settings);
  writePage(source, page, pageName, settings, stats, &highlighter, classify);
}

}  // namespace javapage::testing_support
