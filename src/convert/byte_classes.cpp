#include "convert/byte_classes.h"

#include <array>

#if !defined(JAVAPAGE_SCALAR_ONLY) && (defined(__x86_64__) || defined(__i386__))
#define JAVAPAGE_HAVE_SSE2_PATH 1
#include <emmintrin.h>
#endif

namespace javapage {

namespace {

// One bit per mask a byte belongs to.
enum : std::uint8_t {
  kLineEnd = 1,
  kEscape = 2,
  kBackslash = 4,
  kMark = 8,
  kLetter = 16,  // letters and the underscore: a word starts with one
  kWordByte = 32,
};

constexpr std::array<std::uint8_t, 256> kClassOf = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t bits = 0;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (c == '\n') bits |= kLineEnd;
    if (c == '\t' || c == '&' || c == '<' || c == '>' || c == '"' || c >= 0x80) bits |= kEscape;
    if (c == '\\') bits |= kBackslash;
    if (c == '/' || c == '*') bits |= kMark;
    if (letter) bits |= kLetter | kWordByte;
    if (c >= '0' && c <= '9') bits |= kWordByte;
    table[static_cast<std::size_t>(c)] = bits;
  }
  return table;
}();

std::uint64_t bitsBelow(std::size_t count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// A letter starts a word unless a letter comes right before it; letters counts the chunk's
// letters, and previousLetter whether the byte before the chunk is one.
std::uint64_t wordStartsOf(std::uint64_t letters, bool previousLetter) {
  return letters & ~((letters << 1) | (previousLetter ? 1u : 0u));
}

}  // namespace

void classifyBytes(const char* data, std::size_t size, ChunkClasses* chunks) {
  bool previousLetter = false;
  for (std::size_t start = 0; start < size; start += kChunkBytes, ++chunks) {
    const std::size_t count = size - start < kChunkBytes ? size - start : kChunkBytes;
    ChunkClasses masks{};
    std::uint64_t letters = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t bits = kClassOf[static_cast<unsigned char>(data[start + i])];
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (bits & kLineEnd) masks.lineEnds |= bit;
      if (bits & kEscape) masks.escapes |= bit;
      if (bits & kBackslash) masks.backslashes |= bit;
      if (bits & kMark) masks.marks |= bit;
      if (bits & kLetter) letters |= bit;
      if (bits & kWordByte) masks.wordBytes |= bit;
    }
    masks.wordStarts = wordStartsOf(letters, previousLetter);
    previousLetter = (letters >> (kChunkBytes - 1)) & 1u;
    *chunks = masks;
  }
}

#ifdef JAVAPAGE_HAVE_SSE2_PATH

namespace {

// The 16 compares of one vector, as the 16 low bits of a mask.
struct VectorClasses {
  unsigned lineEnds, escapes, backslashes, marks, letters, wordBytes;
};

// x86-64 always has SSE2; the 32-bit Windows program checks for it at run time, and aligns
// the stack itself, since 32-bit Windows keeps it aligned to 4 bytes only.
#ifdef __i386__
#define JAVAPAGE_SSE2 __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define JAVAPAGE_SSE2
#endif

JAVAPAGE_SSE2 inline unsigned maskOf(__m128i lanes) {
  return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

// Whether each byte lies in [low, low + count): a byte minus low, biased by 0x80, compared
// signed, is an unsigned compare.
JAVAPAGE_SSE2 inline __m128i inRange(__m128i bytes, char low, int count) {
  const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(low ^ 0x80)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
}

JAVAPAGE_SSE2 inline VectorClasses classify16(const char* data) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  auto is = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  // < and > differ in bit 1 only.
  const __m128i angle = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(~2)), _mm_set1_epi8('<'));
  // 0x80 and up have the sign bit, which is all that movemask reads.
  const __m128i escapes = _mm_or_si128(_mm_or_si128(_mm_or_si128(is('\t'), is('&')), angle),
                                       _mm_or_si128(is('"'), bytes));
  // Setting bit 5 folds A-Z onto a-z and no other byte into them.
  const __m128i letters = _mm_or_si128(
      inRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26), is('_'));
  return {maskOf(is('\n')),
          maskOf(escapes),
          maskOf(is('\\')),
          maskOf(_mm_or_si128(is('/'), is('*'))),
          maskOf(letters),
          maskOf(_mm_or_si128(letters, inRange(bytes, '0', 10)))};
}

}  // namespace

JAVAPAGE_SSE2 void classifySse2(const char* data, std::size_t size, ChunkClasses* chunks) {
  bool previousLetter = false;
  for (std::size_t start = 0; start < size; start += kChunkBytes, ++chunks) {
    const VectorClasses a = classify16(data + start);
    const VectorClasses b = classify16(data + start + 16);
    const VectorClasses c = classify16(data + start + 32);
    const VectorClasses d = classify16(data + start + 48);
    auto join = [&](unsigned VectorClasses::*field) {
      return static_cast<std::uint64_t>(a.*field) | static_cast<std::uint64_t>(b.*field) << 16 |
             static_cast<std::uint64_t>(c.*field) << 32 | static_cast<std::uint64_t>(d.*field) << 48;
    };
    const std::uint64_t valid = bitsBelow(size - start);
    const std::uint64_t letters = join(&VectorClasses::letters) & valid;
    *chunks = {join(&VectorClasses::lineEnds) & valid,
               join(&VectorClasses::escapes) & valid,
               join(&VectorClasses::backslashes) & valid,
               join(&VectorClasses::marks) & valid,
               wordStartsOf(letters, previousLetter),
               join(&VectorClasses::wordBytes) & valid};
    previousLetter = (letters >> (kChunkBytes - 1)) & 1u;
  }
}

ClassifyBlock classifierForThisMachine() {
#ifdef __i386__
  if (!__builtin_cpu_supports("sse2")) return classifyBytes;
#endif
  return classifySse2;
}

#else

void classifySse2(const char* data, std::size_t size, ChunkClasses* chunks) {
  classifyBytes(data, size, chunks);
}

ClassifyBlock classifierForThisMachine() { return classifyBytes; }

#endif

}  // namespace javapage
