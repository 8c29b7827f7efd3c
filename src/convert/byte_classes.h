// What the conversion must look at in a block of the source, found for 64 bytes at a time and
// kept as bitmasks: bit i of a chunk's mask stands for the chunk's byte i. The document writer
// then walks from one set bit to the next instead of looking at every byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace javapage {

struct ChunkClasses {
  std::uint64_t lineEnds;     // the line feed
  std::uint64_t escapes;      // what the page never shows as it is: tab & < > " and 0x80 up
  std::uint64_t backslashes;  // the backslash, which may escape the byte after it
  std::uint64_t marks;        // slash and star, the bytes of comment marks
  std::uint64_t wordStarts;   // a letter or underscore that no letter or underscore precedes
  std::uint64_t wordBytes;    // letters, digits and the underscore
};

inline constexpr std::size_t kChunkBytes = 64;

// Classifies the size bytes from data into (size + 63) / 64 chunks; bits past size are 0. It
// may read up to 63 bytes past data + size. The byte before data counts as no letter.
using ClassifyBlock = void (*)(const char* data, std::size_t size, ChunkClasses* chunks);

// Byte by byte, from a table: any machine.
void classifyBytes(const char* data, std::size_t size, ChunkClasses* chunks);

// With SSE2's 16-byte compares. Only where the processor has SSE2.
void classifySse2(const char* data, std::size_t size, ChunkClasses* chunks);

// The fastest classifier this processor runs. Every one gives the same masks. A build with
// JAVAPAGE_SCALAR_ONLY uses the table alone.
ClassifyBlock classifierForThisMachine();

}  // namespace javapage
