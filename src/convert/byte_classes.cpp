#include "convert/byte_classes.h"

#include <array>
#include <cstddef>
#include <utility>

#include "convert/escaped_bytes.h"

// WebAssembly's 128-bit vectors take SSE2's intrinsics too, through emscripten's header.
#if !defined(JAVAPAGE_SCALAR_ONLY) && \
    (defined(__x86_64__) || defined(__i386__) || defined(__wasm_simd128__))
#define JAVAPAGE_SSE2_PATH 1
#include <emmintrin.h>
#if !defined(__wasm_simd128__)
#include <cpuid.h>
#endif
#if defined(__x86_64__)
#define JAVAPAGE_AVX2_PATH 1
#include <immintrin.h>
#endif
#endif

namespace javapage {

namespace {

// One bit per class a byte belongs to.
enum : std::uint8_t {
  kTextStop = 1,  // isTextStop: the line feed, and every byte the page escapes
  kBackslash = 2,
  kSlash = 4,
  kStar = 8,
  kDoubleQuote = 16,
  kLetter = 32,  // letters and the underscore: a word starts with one
  kWordByte = 64,
  kMayStartMark = kBackslash | kSlash | kStar,
};

constexpr std::array<std::uint8_t, 256> kClassOf = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t bits = 0;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (isTextStop(static_cast<unsigned char>(c))) bits |= kTextStop;
    if (c == '\\') bits |= kBackslash;
    if (c == '/') bits |= kSlash;
    if (c == '*') bits |= kStar;
    if (c == '"') bits |= kDoubleQuote;
    if (letter) bits |= kLetter | kWordByte;
    if (c >= '0' && c <= '9') bits |= kWordByte;
    table[static_cast<std::size_t>(c)] = bits;
  }
  return table;
}();

// Whether a byte of these classes and the byte after it make a two-byte mark.
constexpr bool startsMark(std::uint8_t byte, std::uint8_t next) {
  if (byte & kBackslash) return (next & (kDoubleQuote | kBackslash)) != 0;
  if (byte & kSlash) return (next & (kSlash | kStar)) != 0;
  if (byte & kStar) return (next & kSlash) != 0;
  return false;
}

std::uint64_t bitsBelow(std::size_t count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// A chunk's classes from the masks of its bytes as the compares give them, chunk after chunk.
// The scanner owns what one chunk hands the next: whether the bytes before lie in a word.
class ChunkScanner {
 public:
  explicit ChunkScanner(bool wordGoesOn) : wordGoesOn_(wordGoesOn) {}

  // The classes of the next chunk, bits past valid cleared.
  ChunkClasses next(std::uint64_t textStops, std::uint64_t backslashes, std::uint64_t marks,
                    std::uint64_t letters, std::uint64_t wordBytes, std::uint64_t valid) {
    letters &= valid;
    const std::uint64_t inText = (textStops | backslashes) & valid;
    const std::uint64_t inBlockComment = inText | (marks & valid);
    return {inText, inBlockComment, inBlockComment | wordStarts(letters, wordBytes & valid, valid),
            wordBytes & valid};
  }

  // Whether the last chunk's bytes end in a word that the bytes after it go on with.
  bool finish() const { return wordGoesOn_; }

 private:
  // A word is a run of word bytes from its first letter on: a letter starts one unless an
  // earlier letter of the same run of word bytes does (so "1int" holds the word "int", and
  // "utf8Decoder" one word). Adding the letters to the word bytes makes a carry at each
  // starting letter that runs through the rest of its run and stops after it: a letter that a
  // carry reaches is no start. The last carry goes on to the next chunk: out of the top bit,
  // or, in a chunk whose valid bytes end before it, into the first bit past them.
  std::uint64_t wordStarts(std::uint64_t letters, std::uint64_t wordBytes, std::uint64_t valid) {
    std::uint64_t sum = 0;
    const bool over = __builtin_add_overflow(wordBytes, letters, &sum);
    const bool overAgain = __builtin_add_overflow(sum, wordGoesOn_ ? 1u : 0u, &sum);
    const std::uint64_t carries = sum ^ wordBytes ^ letters;  // bit i: a carry into byte i
    wordGoesOn_ = over || overAgain || (carries & ~valid) != 0;
    return letters & ~carries;
  }

  bool wordGoesOn_;
};

}  // namespace

bool classifyBytes(const char* data, std::size_t size, ChunkClasses* chunks, bool wordGoesOn) {
  ChunkScanner scanner(wordGoesOn);
  for (std::size_t start = 0; start < size; start += kChunkBytes, ++chunks) {
    const std::size_t count = size - start < kChunkBytes ? size - start : kChunkBytes;
    std::uint64_t textStops = 0;
    std::uint64_t backslashes = 0;
    std::uint64_t marks = 0;
    std::uint64_t letters = 0;
    std::uint64_t wordBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t bits = kClassOf[static_cast<unsigned char>(data[start + i])];
      const std::uint8_t next = kClassOf[static_cast<unsigned char>(data[start + i + 1])];
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (bits & kTextStop) textStops |= bit;
      if (startsMark(bits, next)) ((bits & kBackslash) ? backslashes : marks) |= bit;
      if (bits & kLetter) letters |= bit;
      if (bits & kWordByte) wordBytes |= bit;
    }
    *chunks = scanner.next(textStops, backslashes, marks, letters, wordBytes, bitsBelow(count));
  }
  return scanner.finish();
}

// The SSE2 and AVX2 classifiers below make the same compares, written once for each width
// rather than once over a traits struct of the width. Each width's intrinsics may only be
// inlined into functions compiled for that instruction set: the AVX2 code is built with a
// target attribute in a build for the baseline processor, and the SSE2 code with one in the
// 32-bit build. A template over the width cannot take an attribute that depends on its
// parameter, and GCC and Clang both refuse an always_inline intrinsic in a function without
// the attribute, even one that is itself inlined into a function that has it. Sharing the code
// would take a source included once per width between target pragmas, for two functions of a
// dozen lines. Both are held to the table by the unit tables and the differential fuzzer.
#ifdef JAVAPAGE_SSE2_PATH

// x86-64 always has SSE2; the 32-bit Windows program checks for it at run time, and aligns the
// stack itself on the way in, since 32-bit Windows keeps it aligned to 4 bytes only.
#ifdef __i386__
#define JAVAPAGE_SSE2 __attribute__((target("sse2")))
#define JAVAPAGE_SSE2_ENTRY __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define JAVAPAGE_SSE2
#define JAVAPAGE_SSE2_ENTRY
#endif

namespace {

// The masks of 16 bytes, in the low 16 bits of each.
struct Masks16 {
  unsigned textStops, backslashes, marks, letters, wordBytes;
};

JAVAPAGE_SSE2 inline __m128i is(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

// Whether each byte lies in [low, low + count): the byte minus low, biased by 0x80, compared
// signed, is an unsigned compare.
JAVAPAGE_SSE2 inline __m128i inRange(__m128i bytes, char low, int count) {
  const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(low ^ 0x80)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
}

JAVAPAGE_SSE2 inline unsigned maskOf(__m128i lanes) {
  return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

// Whether each byte passes a test of kAsciiTextStopMatches.
JAVAPAGE_SSE2 inline __m128i matches(__m128i bytes, ByteMatch match) {
  return is(match.mask == '\xFF' ? bytes : _mm_and_si128(bytes, _mm_set1_epi8(match.mask)),
            match.value);
}

// The text stops: the ASCII ones by their tests, and the bytes themselves, whose sign bit, all
// that movemask reads, marks 0x80 and up.
template <std::size_t... kTest>
JAVAPAGE_SSE2 inline __m128i textStopsOf(__m128i bytes, std::index_sequence<kTest...>) {
  __m128i stops = bytes;
  ((stops = _mm_or_si128(stops, matches(bytes, kAsciiTextStopMatches[kTest]))), ...);
  return stops;
}

// after holds the bytes one place further on, the byte after each.
JAVAPAGE_SSE2 inline Masks16 classify16(const char* data) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 1));
  const __m128i slashAfter = is(after, '/');
  const __m128i textStops =
      textStopsOf(bytes, std::make_index_sequence<kAsciiTextStopMatches.size()>());
  const __m128i backslashes =
      _mm_and_si128(is(bytes, '\\'), _mm_or_si128(is(after, '"'), is(after, '\\')));
  const __m128i marks =
      _mm_or_si128(_mm_and_si128(is(bytes, '/'), _mm_or_si128(slashAfter, is(after, '*'))),
                   _mm_and_si128(is(bytes, '*'), slashAfter));
  // Setting bit 5 folds A-Z onto a-z and no other byte into them.
  const __m128i letters =
      _mm_or_si128(inRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26), is(bytes, '_'));
  return {maskOf(textStops), maskOf(backslashes), maskOf(marks), maskOf(letters),
          maskOf(_mm_or_si128(letters, inRange(bytes, '0', 10)))};
}

JAVAPAGE_SSE2 inline std::uint64_t join(unsigned a, unsigned b, unsigned c, unsigned d) {
  return std::uint64_t{a} | std::uint64_t{b} << 16 | std::uint64_t{c} << 32 |
         std::uint64_t{d} << 48;
}

}  // namespace

JAVAPAGE_SSE2_ENTRY bool classifySse2(const char* data, std::size_t size, ChunkClasses* chunks,
                                      bool wordGoesOn) {
  ChunkScanner scanner(wordGoesOn);
  for (std::size_t start = 0; start < size; start += kChunkBytes, ++chunks) {
    const Masks16 a = classify16(data + start);
    const Masks16 b = classify16(data + start + 16);
    const Masks16 c = classify16(data + start + 32);
    const Masks16 d = classify16(data + start + 48);
    *chunks = scanner.next(
        join(a.textStops, b.textStops, c.textStops, d.textStops),
        join(a.backslashes, b.backslashes, c.backslashes, d.backslashes),
        join(a.marks, b.marks, c.marks, d.marks), join(a.letters, b.letters, c.letters, d.letters),
        join(a.wordBytes, b.wordBytes, c.wordBytes, d.wordBytes), bitsBelow(size - start));
  }
  return scanner.finish();
}

// The processor's features are read with CPUID here, once, when the first page is written.
// __builtin_cpu_supports would link in libgcc's constructor, which reads every feature leaf at
// each start, about 20 CPUID instructions, and a virtual machine traps every CPUID (about 4 us
// apiece where the benchmarks ran): 0.09 ms of a run that converts nothing.
bool hasSse2() {
#ifdef __i386__
  // __get_cpuid first checks that the processor has CPUID at all (the EFLAGS ID bit).
  static const bool sse2 = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
  }();
  return sse2;
#else
  return true;
#endif
}

#else

bool classifySse2(const char* data, std::size_t size, ChunkClasses* chunks, bool wordGoesOn) {
  return classifyBytes(data, size, chunks, wordGoesOn);
}

bool hasSse2() { return false; }

#endif

#ifdef JAVAPAGE_AVX2_PATH

#define JAVAPAGE_AVX2 __attribute__((target("avx2")))

namespace {

struct Masks32 {
  std::uint32_t textStops, backslashes, marks, letters, wordBytes;
};

JAVAPAGE_AVX2 inline __m256i is(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

JAVAPAGE_AVX2 inline __m256i inRange(__m256i bytes, char low, int count) {
  const __m256i shifted = _mm256_sub_epi8(bytes, _mm256_set1_epi8(static_cast<char>(low ^ 0x80)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + count)), shifted);
}

JAVAPAGE_AVX2 inline std::uint32_t maskOf(__m256i lanes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
}

JAVAPAGE_AVX2 inline __m256i matches(__m256i bytes, ByteMatch match) {
  return is(match.mask == '\xFF' ? bytes : _mm256_and_si256(bytes, _mm256_set1_epi8(match.mask)),
            match.value);
}

template <std::size_t... kTest>
JAVAPAGE_AVX2 inline __m256i textStopsOf(__m256i bytes, std::index_sequence<kTest...>) {
  __m256i stops = bytes;
  ((stops = _mm256_or_si256(stops, matches(bytes, kAsciiTextStopMatches[kTest]))), ...);
  return stops;
}

// As classify16, for 32 bytes.
JAVAPAGE_AVX2 inline Masks32 classify32(const char* data) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
  const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 1));
  const __m256i slashAfter = is(after, '/');
  const __m256i textStops =
      textStopsOf(bytes, std::make_index_sequence<kAsciiTextStopMatches.size()>());
  const __m256i backslashes =
      _mm256_and_si256(is(bytes, '\\'), _mm256_or_si256(is(after, '"'), is(after, '\\')));
  const __m256i marks =
      _mm256_or_si256(_mm256_and_si256(is(bytes, '/'), _mm256_or_si256(slashAfter, is(after, '*'))),
                      _mm256_and_si256(is(bytes, '*'), slashAfter));
  const __m256i letters = _mm256_or_si256(
      inRange(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)), 'a', 26), is(bytes, '_'));
  return {maskOf(textStops), maskOf(backslashes), maskOf(marks), maskOf(letters),
          maskOf(_mm256_or_si256(letters, inRange(bytes, '0', 10)))};
}

JAVAPAGE_AVX2 inline std::uint64_t join(std::uint32_t low, std::uint32_t high) {
  return std::uint64_t{low} | std::uint64_t{high} << 32;
}

}  // namespace

JAVAPAGE_AVX2 bool classifyAvx2(const char* data, std::size_t size, ChunkClasses* chunks,
                                bool wordGoesOn) {
  ChunkScanner scanner(wordGoesOn);
  for (std::size_t start = 0; start < size; start += kChunkBytes, ++chunks) {
    const Masks32 low = classify32(data + start);
    const Masks32 high = classify32(data + start + 32);
    *chunks =
        scanner.next(join(low.textStops, high.textStops), join(low.backslashes, high.backslashes),
                     join(low.marks, high.marks), join(low.letters, high.letters),
                     join(low.wordBytes, high.wordBytes), bitsBelow(size - start));
  }
  return scanner.finish();
}

// AVX2 needs the processor's AVX2 bit and a system that saves the YMM registers on a task
// switch: OSXSAVE set, and XCR0's SSE and AVX state bits (1 and 2) both on.
bool hasAvx2() {
  static const bool avx2 = [] {
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6U) != 6U) return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_AVX2) != 0;
  }();
  return avx2;
}

#else

bool classifyAvx2(const char* data, std::size_t size, ChunkClasses* chunks, bool wordGoesOn) {
  return classifyBytes(data, size, chunks, wordGoesOn);
}

bool hasAvx2() { return false; }

#endif

BlockScanner::Chunks BlockScanner::scan(TextBlocks::Block block, std::size_t kept) {
  const auto size = static_cast<std::size_t>(block.end - block.begin);
  const std::size_t count = (size + kChunkBytes - 1) / kChunkBytes;
  if (chunks_.size() < count + 1) chunks_.resize(count + 1);
  ChunkClasses* chunks = chunks_.data();
  const bool wordRunsOn = classify_(block.begin, size, chunks, kept == 0 && wordGoesOn_);
  chunks[count] = {};
  wordGoesOn_ = !block.ended && wordRunsOn;
  if (size > 0 && (kClassOf[static_cast<unsigned char>(block.end[-1])] & kMayStartMark) != 0) {
    // The last byte's marks hang on the byte after, which the block does not hold: a stop to
    // wait at while the text goes on, and none where it ends.
    ChunkClasses& chunk = chunks[count - 1];
    const std::uint64_t bit = std::uint64_t{1} << ((size - 1) % kChunkBytes);
    const std::uint64_t set = block.ended ? 0 : bit;
    if (block.end[-1] == '\\') chunk.inText = (chunk.inText & ~bit) | set;
    chunk.inBlockComment = (chunk.inBlockComment & ~bit) | set;
    chunk.inCode = (chunk.inCode & ~bit) | set;
  }
  return {chunks, chunks + count};
}

ClassifyBlock classifierForThisMachine() {
  if (hasAvx2()) return classifyAvx2;
  if (hasSse2()) return classifySse2;
  return classifyBytes;
}

}  // namespace javapage
