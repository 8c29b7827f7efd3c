// A text read a block at a time, where it was read: no copy of it is made for the reader.
#pragma once

#include <cstddef>

namespace javapage {

class TextBlocks {
 public:
  // Bytes after a block's end that may be read, so that a reader may load a whole vector
  // register at any byte of the block. What they hold is unspecified.
  static constexpr std::size_t kPadding = 64;

  struct Block {
    const char* begin;
    const char* end;
    bool ended;  // the text ends at end: no later block brings more
  };

  // The next block. It starts with the last keep bytes of the block before (keep is at most
  // that block's size), so that a reader can leave a token that a block's end cut off to be
  // read whole with the rest of it. The other bytes are what the source has at hand, at least
  // one. When the source has nothing more, the block is the kept bytes alone, and ended.
  virtual Block nextBlock(std::size_t keep) = 0;

 protected:
  ~TextBlocks() = default;
};

}  // namespace javapage
