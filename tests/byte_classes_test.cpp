#include "convert/byte_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/conversion.h"

namespace javapage {
namespace {

// The writer picks its classifier from these checks, and the differential fuzzer leaves out
// a classifier they call missing: a check that is wrong either runs AVX2 code where it cannot
// run or never runs it. The compiler's own check reads the same CPUID bits.
TEST(ProcessorCheck, AgreesWithTheCompilersCheck) {
#if defined(JAVAPAGE_SCALAR_ONLY) || !(defined(__x86_64__) || defined(__i386__))
  EXPECT_FALSE(hasSse2());
  EXPECT_FALSE(hasAvx2());
#else
  EXPECT_EQ(hasSse2(), __builtin_cpu_supports("sse2") != 0);
#ifdef __x86_64__
  EXPECT_EQ(hasAvx2(), __builtin_cpu_supports("avx2") != 0);
#else
  EXPECT_FALSE(hasAvx2());  // no AVX2 code in a 32-bit build
#endif
#endif
}

// The masks of size bytes from text on, worked out byte by byte from what each mask is to hold:
// text[size] is the byte after the last. wordGoesOn: the bytes before text end in a word, which
// the word bytes text starts with go on with; wordRunsOn is set to the same for text's end.
std::vector<ChunkClasses> expectedMasks(const unsigned char* text, std::size_t size,
                                        bool wordGoesOn, bool& wordRunsOn) {
  auto isLetter = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  auto isWordByte = [&](unsigned char c) { return isLetter(c) || (c >= '0' && c <= '9'); };
  std::vector<ChunkClasses> chunks((size + kChunkBytes - 1) / kChunkBytes, ChunkClasses{});
  bool letterInRun = wordGoesOn;  // an earlier letter of the run of word bytes this byte is in
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    const unsigned char next = text[i + 1];
    const std::uint64_t bit = std::uint64_t{1} << (i % kChunkBytes);
    ChunkClasses& chunk = chunks[i / kChunkBytes];
    const bool escape =
        c == '\n' || c == '\t' || c == '&' || c == '<' || c == '>' || c == '"' || c >= 0x80;
    const bool escapingBackslash = c == '\\' && (next == '"' || next == '\\');
    const bool commentMark =
        (c == '/' && (next == '/' || next == '*')) || (c == '*' && next == '/');
    const bool wordStart = isLetter(c) && !letterInRun;
    letterInRun = isWordByte(c) && (letterInRun || isLetter(c));
    if (escape || escapingBackslash) chunk.inText |= bit;
    if (escape || escapingBackslash || commentMark) chunk.inBlockComment |= bit;
    if (escape || escapingBackslash || commentMark || wordStart) chunk.inCode |= bit;
    if (isWordByte(c)) chunk.wordBytes |= bit;
  }
  wordRunsOn = letterInRun;
  return chunks;
}

// Each chunk's masks as expected, and a chunk of zeros after the last.
void expectSameMasks(const testing_support::Classifier& classifier,
                     const std::vector<ChunkClasses>& masks,
                     const std::vector<ChunkClasses>& expected, const std::string& what) {
  for (std::size_t chunk = 0; chunk < expected.size(); ++chunk) {
    const ChunkClasses& a = masks[chunk];
    const ChunkClasses& e = expected[chunk];
    if (a.inText != e.inText || a.inBlockComment != e.inBlockComment || a.inCode != e.inCode ||
        a.wordBytes != e.wordBytes) {
      ADD_FAILURE() << classifier.name << ", " << what << ", chunk " << chunk << std::hex
                    << ": inText " << a.inText << " (" << e.inText << "), inBlockComment "
                    << a.inBlockComment << " (" << e.inBlockComment << "), inCode " << a.inCode
                    << " (" << e.inCode << "), wordBytes " << a.wordBytes << " (" << e.wordBytes
                    << ")";
      return;
    }
  }
  EXPECT_EQ(masks[expected.size()].inCode, 0u)
      << classifier.name << ", " << what << ": a chunk past the last written";
}

// Classifies size bytes at data with every classifier of the build, after a word and after
// none; each must give the masks and the carry worked out above. data must be followed by the
// byte after the last and readable padding.
void expectMasksOfEveryClassifier(const char* data, std::size_t size, const std::string& what) {
  for (const bool wordGoesOn : {false, true}) {
    bool wordRunsOn = false;
    const std::vector<ChunkClasses> expected =
        expectedMasks(reinterpret_cast<const unsigned char*>(data), size, wordGoesOn, wordRunsOn);
    for (const testing_support::Classifier& classifier :
         testing_support::classifiersOfThisBuild()) {
      std::vector<ChunkClasses> masks(expected.size() + 1, ChunkClasses{});
      EXPECT_EQ(classifier.classify(data, size, masks.data(), wordGoesOn), wordRunsOn)
          << classifier.name << ", " << what << ", after a word " << wordGoesOn
          << ": the carry out";
      expectSameMasks(classifier, masks, expected, what + (wordGoesOn ? ", after a word" : ""));
    }
  }
}

// Every byte value followed by every byte value, at every offset of two chunks: the text
// alternates two bytes, first at the even offsets, then at the odd ones, and goes on past its
// end in the byte after the last.
TEST(ByteClasses, EveryPairOfBytesAtEveryOffset) {
  constexpr std::size_t kSize = 2 * kChunkBytes;
  std::vector<char> text(kSize + TextBlocks::kPadding + 1);
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      for (std::size_t phase = 0; phase < 2; ++phase) {
        for (std::size_t i = 0; i <= kSize; ++i) {
          text[i] = static_cast<char>((i + phase) % 2 == 0 ? first : second);
        }
        expectMasksOfEveryClassifier(text.data(), kSize,
                                     "bytes " + std::to_string(first) + " and " +
                                         std::to_string(second) + " from offset " +
                                         std::to_string(phase));
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// Texts of every size up to three chunks, at every alignment within a chunk, with the bytes
// after their end other than the text's: no bit past the size, and the byte after the last is
// the one that follows it.
TEST(ByteClasses, EverySizeAtEveryAlignment) {
  const std::string alphabet = "a1_Z/*\\\"\n\t&<> \x80\xC3";
  std::uint32_t state = 12345;
  auto nextByte = [&] {
    state = state * 1103515245u + 12345u;
    return alphabet[(state >> 16) % alphabet.size()];
  };
  constexpr std::size_t kLargest = 3 * kChunkBytes;
  for (std::size_t alignment = 0; alignment < kChunkBytes; ++alignment) {
    for (std::size_t size = 0; size <= kLargest; ++size) {
      auto memory = std::make_unique<char[]>(kChunkBytes + kLargest + TextBlocks::kPadding + 1);
      char* data = memory.get() + alignment;
      for (std::size_t i = 0; i < size; ++i) data[i] = nextByte();
      for (char after : {'\0', '/', '"', 'a'}) {
        data[size] = after;
        expectMasksOfEveryClassifier(data, size,
                                     std::to_string(size) + " bytes at alignment " +
                                         std::to_string(alignment) + ", then byte " +
                                         std::to_string(after));
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// The scanner over a text's blocks, at every place the first block may end and with every count
// of its bytes the next may start with: each block's masks are those of its bytes in the whole
// text, but for the word carried on only into a block that starts where the one before ended,
// and for the last byte. A block the text goes on after is stopped at there wherever that byte
// may start a mark; at the text's end it starts none, whatever memory holds after it (slashes
// here).
TEST(BlockScanner, SettlesWhatCrossesABlocksEnd) {
  // The masks of the bytes of text from `from` to `to`, followed by the byte after.
  auto masksOf = [](const std::string& text, std::size_t from, std::size_t to, char after,
                    bool wordGoesOn, bool& wordRunsOn) {
    std::string bytes = text.substr(from, to - from) + after;
    return expectedMasks(reinterpret_cast<const unsigned char*>(bytes.data()), to - from,
                         wordGoesOn, wordRunsOn);
  };
  // A mark a byte starts with a slash after it: a backslash escapes one, a slash or star
  // starts a comment mark.
  auto markAfter = [](char last) { return last == '\\' ? '\\' : '/'; };
  for (const std::string text :
       {"int x", "ab/", "a/*b", "x*/y", "s\\\"q", "1int", "word_word", "a\\", "*",
        "\xC3\xA9"
        "a",
        "a\\\\b"}) {
    for (std::size_t split = 1; split <= text.size(); ++split) {
      for (std::size_t kept = 0; kept <= split && (split < text.size() || kept == 0); ++kept) {
        for (const testing_support::Classifier& classifier :
             testing_support::classifiersOfThisBuild()) {
          const std::string what = classifier.name + std::string(", \"") + text + "\" split at " +
                                   std::to_string(split) + ", " + std::to_string(kept) + " kept";
          BlockScanner scanner(classifier.classify);
          std::vector<char> memory(text.size() + TextBlocks::kPadding + 1, '/');
          std::memcpy(memory.data(), text.data(), split);
          const bool oneBlock = split == text.size();
          BlockScanner::Chunks chunks =
              scanner.scan({memory.data(), memory.data() + split, oneBlock}, 0);
          bool wordRunsOn = false;
          std::vector<ChunkClasses> expected = masksOf(
              text, 0, split, oneBlock ? '\0' : markAfter(text[split - 1]), false, wordRunsOn);
          expectSameMasks(classifier, {chunks.begin, chunks.end + 1}, expected,
                          what + ", first block");
          if (oneBlock) continue;
          const std::size_t from = split - kept;
          std::fill(memory.begin(), memory.end(), '/');
          std::memcpy(memory.data(), text.data() + from, text.size() - from);
          chunks = scanner.scan({memory.data(), memory.data() + text.size() - from, true}, kept);
          expected = masksOf(text, from, text.size(), '\0', kept == 0 && wordRunsOn, wordRunsOn);
          expectSameMasks(classifier, {chunks.begin, chunks.end + 1}, expected,
                          what + ", second block");
          if (testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace javapage
