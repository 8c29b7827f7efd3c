// The source, line by line, for the document writer and the highlighter: the one reader of the
// source's bytes, and the one that counts the line's columns. A line that lies in the block
// read is handled whole; one that runs on past the block, in pieces, so that memory never holds
// more than a block of any line. A token that a block's end cuts off (a UTF-8 character, a
// two-byte mark, a word that may be a key) is left to be read whole from the next block, which
// starts with its bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "convert/byte_classes.h"
#include "platform/text_blocks.h"

namespace javapage {

class LineReader {
 public:
  // What peek gives instead of a byte.
  static constexpr int kEndOfLine = -1;
  static constexpr int kNotYet = -2;  // the block ends first; the line goes on in the next one

  // The scanner is kept apart from the reader, which then never leaves the function that reads
  // the lines, so that the compiler may keep its members in registers.
  LineReader(TextBlocks& source, BlockScanner& scanner) : source_(source), scanner_(scanner) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Moves to the start of the next line: false once the text has no further line. A line feed
  // at the very end of the text starts none.
  [[gnu::always_inline]] bool startLine() {
    if (next_ == end_) {
      if (ended_) return false;
      readOn();
      if (next_ == end_) return false;
    }
    lineBegin_ = next_;
    columnsBefore_ = 0;
    tabColumns_ = 0;
    return true;
  }
  bool lineIsEmpty() const { return *next_ == '\n'; }

  // The first byte not yet taken, and the end of the block.
  const char* next() const { return next_; }
  const char* blockEnd() const { return end_; }
  // The text ends at blockEnd(): a line that reaches it ends there.
  bool ended() const { return ended_; }

  // The first byte from next() on that the chunks' masks events mark; blockEnd() when the
  // block holds none. The mask of the chunk last looked at is kept: the next stop is usually in
  // the same chunk, and found from it without a load.
  [[gnu::always_inline]] const char* nextEvent(Events events) {
    // As addresses, so that a base_ of none gives an offset too large.
    auto offset = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(next_) -
                                           reinterpret_cast<std::uintptr_t>(base_));
    if (offset >= kChunkBytes || events != events_) [[unlikely]] {
      offset = static_cast<std::size_t>(next_ - begin_);
      chunk_ = chunks_ + offset / kChunkBytes;
      base_ = begin_ + offset / kChunkBytes * kChunkBytes;
      events_ = events;
      mask_ = chunk_->*events;
      offset %= kChunkBytes;
    }
    std::uint64_t found = mask_ & (~std::uint64_t{0} << offset);
    while (found == 0) {
      if (++chunk_ >= chunksEnd_) {
        base_ = nullptr;  // looked at afresh next time
        return end_;
      }
      base_ += kChunkBytes;
      found = mask_ = chunk_->*events;
    }
    return base_ + static_cast<std::size_t>(std::countr_zero(found));
  }

  // What advanceOverWords did.
  enum class Words {
    toStop,      // took them all; next() is at the byte the reader stops at next
    toChunkEnd,  // took them all, up to the chunk's end; what comes next is not known
    oneGoesOn,   // took those before a word that may run on past the chunk or the block;
                 // next() is at that word's first letter, for the slower way
  };

  // In code, at a word's first letter: advances over that word and the words after it up to the
  // next byte that is no word's start, as far as they lie whole in the chunk nextEvent looked at
  // last. Words change no state and start nowhere but at their first letter, so they are found
  // from the chunk's masks alone, one after another, without a look at the bytes between.
  // First every word is held against mayMatter(begin, size); then those that pass go to
  // put(begin, end), in order. Two rounds, so that the first has no branch that depends on a
  // word's bytes.
  template <class MayMatter, class PutWord>
  [[gnu::always_inline]] Words advanceOverWords(MayMatter mayMatter, PutWord put) {
    const ChunkClasses& chunk = *chunk_;
    const auto offset = static_cast<std::size_t>(next_ - base_);
    const std::uint64_t from = ~std::uint64_t{0} << offset;
    const std::uint64_t others = chunk.inBlockComment & from;
    const std::uint64_t before = others ? (others & -others) - 1 : ~std::uint64_t{0};
    const std::uint64_t notWord = ~chunk.wordBytes;
    std::uint64_t starts = chunk.inCode & ~chunk.inBlockComment & from & before;
    std::uint64_t mayBe = 0;
    const char* goesOn = nullptr;  // a word that may run on past the chunk or the block
    for (; starts != 0; starts &= starts - 1) {
      const auto start = static_cast<std::size_t>(std::countr_zero(starts));
      const std::uint64_t after = notWord >> start;
      const auto size = static_cast<std::size_t>(std::countr_zero(after));
      if (after == 0 || (base_ + start + size == end_ && !ended_)) {
        goesOn = base_ + start;
        break;
      }
      mayBe |= std::uint64_t{mayMatter(base_ + start, size)} << start;
    }
    for (; mayBe != 0; mayBe &= mayBe - 1) {
      const auto start = static_cast<std::size_t>(std::countr_zero(mayBe));
      const char* begin = base_ + start;
      put(begin, begin + std::countr_zero(notWord >> start));
    }
    if (goesOn) {
      next_ = goesOn;
      return Words::oneGoesOn;
    }
    if (others != 0) {
      next_ = base_ + std::countr_zero(others);
      return Words::toStop;
    }
    next_ = base_ + kChunkBytes < end_ ? base_ + kChunkBytes : end_;
    return Words::toChunkEnd;
  }

  // The byte ahead bytes after next(); kEndOfLine past the line's end, kNotYet past the block's.
  [[gnu::always_inline]] int peek(std::size_t ahead) const {
    if (ahead >= static_cast<std::size_t>(end_ - next_)) return ended_ ? kEndOfLine : kNotYet;
    const auto byte = static_cast<unsigned char>(next_[ahead]);
    return byte == '\n' ? kEndOfLine : byte;
  }

  // The end of the run of word bytes from next() on: the first byte that is none, or
  // blockEnd().
  [[gnu::always_inline]] const char* wordEnd() const {
    auto offset = static_cast<std::size_t>(next_ - begin_);
    const ChunkClasses* chunk = chunks_ + offset / kChunkBytes;
    std::uint64_t others = ~chunk->wordBytes & (~std::uint64_t{0} << (offset % kChunkBytes));
    while (others == 0) {
      if (++chunk >= chunksEnd_) return end_;
      others = ~chunk->wordBytes;
    }
    const char* stop =
        begin_ + offsetOf(chunk) + static_cast<std::size_t>(std::countr_zero(others));
    return stop < end_ ? stop : end_;
  }

  // Advances the cursor to to, or by count: the caller has written the bytes passed over.
  void advanceTo(const char* to) { next_ = to; }
  void advance(std::size_t count) { next_ += count; }

  // A tab reaches the next multiple of kTabStop columns.
  static constexpr std::uint64_t kTabStop = 4;

  // The line's width so far, in columns: a column a byte, and a tab up to the next tab stop.
  std::uint64_t column() const {
    return columnsBefore_ + static_cast<std::uint64_t>(next_ - lineBegin_) + tabColumns_;
  }
  // Advances over the tab at next(), and gives the columns it takes, 1 to kTabStop: the blanks the
  // page shows for it.
  [[gnu::always_inline]] std::size_t advanceTab() {
    const std::uint64_t columns = kTabStop - column() % kTabStop;
    tabColumns_ += columns - 1;
    ++next_;
    return static_cast<std::size_t>(columns);
  }

  // Ends the line at next(), a line feed or the end of the text, and gives its width.
  [[gnu::always_inline]] std::uint64_t endLine() {
    const std::uint64_t width = column();
    if (next_ < end_) ++next_;  // the line feed
    return width;
  }

  // The block ends before the line: reads the next, which starts with the bytes from next() on.
  [[gnu::always_inline]] void readOn() {
    const auto keep = static_cast<std::size_t>(end_ - next_);
    columnsBefore_ += static_cast<std::uint64_t>(next_ - lineBegin_);
    const TextBlocks::Block block = source_.nextBlock(keep);
    begin_ = next_ = lineBegin_ = block.begin;
    end_ = block.end;
    ended_ = block.ended;
    const BlockScanner::Chunks chunks = scanner_.scan(block, keep);
    chunks_ = chunks.begin;
    chunksEnd_ = chunks.end;
    base_ = nullptr;  // no chunk looked at yet
  }

 private:
  static_assert(2 * sizeof(ChunkClasses) == kChunkBytes);
  static constexpr ChunkClasses kNoChunk{};

  // The offset in the block of the chunk's first byte.
  std::size_t offsetOf(const ChunkClasses* chunk) const {
    return 2 * static_cast<std::size_t>(reinterpret_cast<const char*>(chunk) -
                                        reinterpret_cast<const char*>(chunks_));
  }

  TextBlocks& source_;
  BlockScanner& scanner_;
  const ChunkClasses* chunks_ = &kNoChunk;  // the block's
  const ChunkClasses* chunksEnd_ = &kNoChunk;
  // The chunk nextEvent looked at last, where its first byte is, and its mask for events_.
  const ChunkClasses* chunk_ = &kNoChunk;
  const char* base_ = nullptr;  // none: looked at afresh
  Events events_ = nullptr;
  std::uint64_t mask_ = 0;
  const char* begin_ = nullptr;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool ended_ = false;
  const char* lineBegin_ = nullptr;  // in this block: the line's first byte, or the block's
  std::uint64_t columnsBefore_ = 0;  // of the line's pieces in earlier blocks
  std::uint64_t tabColumns_ = 0;     // the columns the line's tabs take beyond a byte each
};

}  // namespace javapage
