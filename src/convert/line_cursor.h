// The conversion's position within the current source line. The source is read in blocks, so
// that runs of bytes can be looked at and copied at once; only one block is held at a time,
// so no line is ever held whole.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <streambuf>
#include <string_view>

namespace javapage {

// A set of byte values, as a table indexed by the byte.
using ByteSet = std::array<bool, 256>;

// The set of the bytes for which contains(byte) is true.
template <class Predicate>
constexpr ByteSet byteSetOf(Predicate contains) {
  ByteSet set{};
  for (std::size_t byte = 0; byte < set.size(); ++byte) {
    set[byte] = contains(static_cast<unsigned char>(byte));
  }
  return set;
}

// The source stream, one block at a time. It outlives the lines: a block usually holds the
// end of one line and the start of the next.
class SourceReader {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

  explicit SourceReader(std::streambuf& source, std::size_t blockSize = kBlockSize)
      : source_(source),
        blockSize_(blockSize > 0 ? blockSize : 1),
        block_(std::make_unique_for_overwrite<char[]>(blockSize_ + 1)) {}
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // True once no byte is left: the source has ended, or a read has failed.
  bool atEnd() { return next_ == end_ && !refill(); }

 private:
  friend class LineCursor;

  // Reads the next block; false when nothing more can be read. A line feed is put after the
  // block's last byte, so that a scan for the line's end needs no check for the block's end.
  // The block is what the stream has at hand, up to its size, and the wait is only for a
  // first byte: a source that comes slowly, through a pipe, is converted as its lines come.
  // Out of line: it comes once a block, and the scans it sits beside stay small.
  bool refill();

  std::streambuf& source_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> block_;  // the bytes read and the line feed after them
  const char* next_ = nullptr;     // the first byte not yet taken
  const char* end_ = nullptr;
};

// One line of the source: created at the line's first byte, it ends at the line feed that
// ends the line (which it consumes) or at the end of the source.
class LineCursor {
 public:
  static constexpr int kEndOfLine = -1;

  explicit LineCursor(SourceReader& source) : source_(source) {}

  // The next byte of the line (0 to 255), or kEndOfLine once the line has ended.
  int take() {
    if (ended_) return kEndOfLine;
    if (source_.next_ == source_.end_ && !source_.refill()) {
      ended_ = true;
      return kEndOfLine;
    }
    auto c = static_cast<unsigned char>(*source_.next_++);
    if (c == '\n') {
      ended_ = true;
      return kEndOfLine;
    }
    return c;
  }

  // Makes the next take() give the same byte again. Only directly after a take() that gave a
  // byte; after kEndOfLine it does nothing.
  void giveBack() {
    if (!ended_) --source_.next_;
  }

  // Takes the bytes from the cursor on that are in accepted, as far as the block read so far
  // holds them, and gives them as one run. accepted must not hold the line feed. An empty run
  // means the next byte is not accepted or the line has ended; after a run that ends at the
  // block's end (atBlockEnd), more accepted bytes may follow from the next block. The run
  // lies in the block: it stays valid only until the next take or takeWhile.
  std::string_view takeWhile(const ByteSet& accepted) {
    if (ended_ || (source_.next_ == source_.end_ && !source_.refill())) return {};
    const char* begin = source_.next_;
    const char* p = begin;
    // The line feed after the block stops the scan at the block's end at the latest. Four
    // bytes a round while they last, for fewer loop branches; the first byte not accepted
    // ends the round before any byte after it is read.
    auto in = [&accepted](char byte) { return accepted[static_cast<unsigned char>(byte)]; };
    while (in(p[0]) && in(p[1]) && in(p[2]) && in(p[3])) p += 4;
    while (in(*p)) ++p;
    source_.next_ = p;
    return {begin, static_cast<std::size_t>(p - begin)};
  }

  // True when the cursor is at the end of the block read so far and the line may go on in
  // the next block.
  bool atBlockEnd() const { return !ended_ && source_.next_ == source_.end_; }

 private:
  SourceReader& source_;
  bool ended_ = false;
};

}  // namespace javapage
