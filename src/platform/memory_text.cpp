#include "platform/memory_text.h"

#include <algorithm>
#include <cstring>

namespace javapage {

namespace {
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kFirstHeadroom = 256;

std::string_view beforeCtrlZ(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.find(kCtrlZ), bytes.size()));
}
}  // namespace

MemoryTextBlocks::MemoryTextBlocks(std::string_view bytes, std::size_t blockSize)
    : bytes_(beforeCtrlZ(bytes)),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      headroom_(kFirstHeadroom),
      buffer_(headroom_ + blockSize_ + kPadding) {}

// Each CR is looked at with the byte after it in hand, so none waits for the next block. Bytes
// that were a single CR before a line feed give no text: the bytes after them are taken too.
char* MemoryTextBlocks::translate(char* out) {
  char* const start = out;
  while (out == start && read_ < bytes_.size()) {
    const std::size_t stop = std::min(bytes_.size(), read_ + blockSize_);
    while (read_ < stop) {
      const char* in = bytes_.data() + read_;
      const auto size = stop - read_;
      const char* cr = static_cast<const char*>(std::memchr(in, '\r', size));
      const std::size_t plain = cr ? static_cast<std::size_t>(cr - in) : size;
      std::memcpy(out, in, plain);
      out += plain;
      read_ += plain;
      if (!cr) break;
      ++read_;
      if (read_ == bytes_.size() || bytes_[read_] != '\n') *out++ = '\r';
    }
  }
  return out;
}

// As in TextReadBuf, a long word kept over many blocks grows the headroom, and the blocks grow
// with it, so that the word is moved a few times its length in all, not once for every block.
TextBlocks::Block MemoryTextBlocks::nextBlock(std::size_t keep) {
  const char* kept = blockEnd_ ? blockEnd_ - keep : buffer_.data() + headroom_;
  if (keep > headroom_) {
    const std::size_t headroom = std::max(keep, 2 * headroom_);
    const std::size_t blockSize = std::max(blockSize_, headroom);
    RawBytes larger(headroom + blockSize + kPadding);
    std::memcpy(larger.data() + headroom - keep, kept, keep);
    buffer_ = std::move(larger);
    headroom_ = headroom;
    blockSize_ = blockSize;
  } else if (keep > 0) {
    std::memmove(buffer_.data() + headroom_ - keep, kept, keep);
  }
  char* const text = buffer_.data() + headroom_;
  char* const end = translate(text);
  std::memset(end, 0, kPadding);  // defined bytes for the readers that load past the end
  blockEnd_ = end;
  return {text - keep, end, end == text};
}

std::string textOfBytes(std::string_view bytes) {
  MemoryTextBlocks blocks(bytes);
  std::string text;
  for (;;) {
    const TextBlocks::Block block = blocks.nextBlock(0);
    if (block.ended) return text;
    text.append(block.begin, block.end);
  }
}

MemoryLineSink::MemoryLineSink(std::size_t roomSize)
    : bytes_(std::max<std::size_t>(roomSize, 2) + kSpare, '\0') {
  place(0);
}

void MemoryLineSink::place(std::size_t written) {
  next = bytes_.data() + written;
  end = bytes_.data() + bytes_.size() - kSpare;
}

void MemoryLineSink::grow() {
  const auto written = static_cast<std::size_t>(next - bytes_.data());
  bytes_.resize(2 * bytes_.size());
  place(written);
}

std::string MemoryLineSink::take() {
  bytes_.resize(static_cast<std::size_t>(next - bytes_.data()));
  next = nullptr;
  end = nullptr;
  return std::move(bytes_);
}

}  // namespace javapage
