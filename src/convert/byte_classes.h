// What the conversion must look at in a block of the source, found for 64 bytes at a time and
// kept as bitmasks: bit i of a chunk's mask stands for the chunk's byte i. The document writer
// then walks from one set bit to the next instead of looking at every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text_blocks.h"

namespace javapage {

// The bytes a reader must stop at, for each state of the highlighter: in a string or line
// comment the line feed, what the page never shows as it is (tab & < > " and the bytes from
// 0x80 up) and a backslash that escapes; in a block comment also a comment mark; in code also a
// word's first letter. A reader without a highlighter stops where a string does, at a few
// backslashes more. The two-byte marks are found where they start, from the byte after: a
// backslash only before a double quote or a backslash, a slash before a slash or a star, a star
// before a slash. Alone, each is text. Which of two overlapping marks counts is for the reader
// to tell, from the left.
//
// 32 bytes: a chunk's place among the masks is half its bytes' place in the block.
struct alignas(32) ChunkClasses {
  std::uint64_t inText;
  std::uint64_t inBlockComment;  // inText, and "//", "/*" and "*/" by their first byte
  std::uint64_t inCode;          // inBlockComment, and the first letter or underscore of each
                                 // run of word bytes, where a word starts
  std::uint64_t wordBytes;       // letters, digits and the underscore
};

// Which of a chunk's masks a reader stops at.
using Events = std::uint64_t ChunkClasses::*;

inline constexpr std::size_t kChunkBytes = 64;

// The classifiers read up to a chunk past a block's end: the last chunk's loads, each with the
// byte after it.
static_assert(TextBlocks::kPadding >= kChunkBytes);

// Classifies the size bytes from data into (size + 63) / 64 chunks; bits past size are 0. It
// may read up to 64 bytes past data + size, and takes the byte at data + size for the one that
// follows the last (the BlockScanner below settles the last byte's marks of a block itself).
//
// The word starts are the one class that depends on the bytes before, and the classifier
// carries it from each chunk to the next, as the carry of the additions that find them:
// wordGoesOn tells that the byte before data lies in a run of word bytes that holds a word's
// first letter, so that the word bytes data starts with start no word; the classifier gives the
// same for the last of its bytes, for the BlockScanner to carry on to the next block.
using ClassifyBlock = bool (*)(const char* data, std::size_t size, ChunkClasses* chunks,
                               bool wordGoesOn);

// Byte by byte, from a table: any machine. The others give the same masks.
bool classifyBytes(const char* data, std::size_t size, ChunkClasses* chunks, bool wordGoesOn);

// With SSE2's 16-byte compares, where the processor has SSE2 (every x86-64 one has).
bool classifySse2(const char* data, std::size_t size, ChunkClasses* chunks, bool wordGoesOn);

// With AVX2's 32-byte compares, where the processor has AVX2.
bool classifyAvx2(const char* data, std::size_t size, ChunkClasses* chunks, bool wordGoesOn);

// The fastest classifier this processor runs; in a build with JAVAPAGE_SCALAR_ONLY, the table.
ClassifyBlock classifierForThisMachine();

// Whether this build and processor run the vector classifiers; where they do not, each is the
// table.
bool hasSse2();
bool hasAvx2();

// A text's blocks classified one after another, as TextBlocks hands them out: the one owner of
// what crosses from a block to the next. Two classes of a byte depend on its neighbours, and a
// block's end cuts both off. The word starts depend on the bytes before: the scanner carries
// them on from the block before, as the classifier carries them from chunk to chunk. The
// two-byte marks depend on the byte after: the scanner settles the last byte's at the block's
// end, where the classifier cannot tell them. When the text goes on, a mark the last byte may
// start with the next block's first is marked all the same, so that a reader stops there and
// waits for the next block, which starts with it. When the text ends there, the last byte starts
// no mark, whatever the padding after it holds.
class BlockScanner {
 public:
  struct Chunks {
    const ChunkClasses* begin;
    const ChunkClasses* end;  // one chunk of zeros, so that a reader at the block's end finds
                              // nothing
  };

  explicit BlockScanner(ClassifyBlock classify) : classify_(classify) {}
  BlockScanner(const BlockScanner&) = delete;
  BlockScanner& operator=(const BlockScanner&) = delete;

  // Classifies block, the next after the one scanned before, which it starts with kept bytes of,
  // as TextBlocks::nextBlock(kept) gives it. The masks hold until the next call. A reader keeps
  // a token to read it whole: a UTF-8 character, a two-byte mark or a word from its first
  // letter. None of them lies in a word that goes on from the bytes before, so nothing carries
  // on into a block that starts with kept bytes; into one that starts where the one before
  // ended, the word that ended that one goes on.
  Chunks scan(TextBlocks::Block block, std::size_t kept);

 private:
  ClassifyBlock classify_;
  std::vector<ChunkClasses> chunks_{1};  // grown, never shrunk: a resize clears only what it adds
  bool wordGoesOn_ = false;  // the last block's last byte lies in a word the next block goes on
                             // with
};

}  // namespace javapage
