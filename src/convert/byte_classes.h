// What the conversion must look at in a block of the source, found for 64 bytes at a time and
// kept as bitmasks: bit i of a chunk's mask stands for the chunk's byte i. The document writer
// then walks from one set bit to the next instead of looking at every byte.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Classifies the size bytes from data into (size + 63) / 64 chunks; bits past size are 0. It
// may read up to 64 bytes past data + size, and takes the byte at data + size for the one that
// follows the last (a reader whose text goes on past it must look at the last byte itself).
//
// The word starts are the one class that depends on the bytes before, and the classifier
// carries it from each chunk to the next and from one block to the next, as the carry of the
// additions that find them: wordGoesOn tells that the byte before data lies in a run of word
// bytes that holds a word's first letter, so that the word bytes data starts with start no
// word; the classifier gives the same for the last of its bytes.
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

}  // namespace javapage
