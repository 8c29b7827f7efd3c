// The keyword index's hash: a seeded hash of every byte of a word and of its length.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace javapage {

// The hash's keys under one seed, and its steps. Words of up to 16 bytes, nearly every word of
// code, are hashed as two 64-bit halves; longer words 16 bytes at a time.
struct KeywordHash {
  // The seed an index tries first. It is fixed, so that tests can craft keys against it.
  static constexpr std::uint64_t kFirstSeed = 0x9E3779B97F4A7C15u;
  static constexpr std::size_t kShortWord = 16;

  struct Halves {
    std::uint64_t low;   // bytes 0 to 7, the first the lowest
    std::uint64_t high;  // bytes 8 to 15
  };

  // The keys: the first three outputs of splitmix64 from the seed.
  std::uint64_t low;
  std::uint64_t high;
  std::uint64_t length;  // odd

  static KeywordHash of(std::uint64_t seed) {
    return {mix(seed + kFirstSeed), mix(seed + 2 * kFirstSeed), mix(seed + 3 * kFirstSeed) | 1};
  }

  // The hash of a word; it reads only the word's own bytes.
  std::uint64_t operator()(std::string_view word) const {
    const std::size_t size = word.size();
    if (size > kShortWord) return longHash(word.data(), size);
    char bytes[kShortWord] = {};
    if (size > 0) std::memcpy(bytes, word.data(), size);
    return shortHash(halvesOf(bytes, size, kByteMasks.data()), size);
  }

  // The masks below keep a half's first bytes as its low-order ones, as loads on a
  // little-endian machine give them.
  static_assert(std::endian::native == std::endian::little);
  // Masks that keep the first clamp(i - 8, 0, 8) bytes of a 64-bit half: a short word keeps
  // its low half with kByteMasks[size + 8] and its high half with kByteMasks[size], its own bytes
  // and none after it.
  static constexpr std::array<std::uint64_t, kShortWord + 9> kByteMasks = [] {
    std::array<std::uint64_t, kShortWord + 9> masks{};
    for (std::size_t i = 9; i < masks.size(); ++i) {
      masks[i] = i >= 16 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (i - 8))) - 1;
    }
    return masks;
  }();

  // A short word's halves from 16 bytes at its start; the bytes after its end do not count.
  static Halves halvesOf(const char* bytes, std::size_t size, const std::uint64_t* byteMasks) {
    return {load64(bytes) & byteMasks[size + 8], load64(bytes + 8) & byteMasks[size]};
  }

  // A word of up to 16 bytes: its halves, each xored with a key of the seed, multiplied into a
  // 128-bit product whose halves are folded together by xor. No choice of bytes gives two words
  // one product under every seed: equal products depend on the keys. The length is added, so
  // that words whose halves are equal (a key and the key followed by zero bytes) differ, and the
  // sum is multiplied by an odd key (multiplicative hashing), a bijection that carries every bit
  // into the top ones, a slot's home and tag: without it, words that differ in a few low bytes,
  // such as key1 and key2, get folds whose top bits are nearly linear in those bytes and crowd
  // some homes.
  std::uint64_t shortHash(Halves word, std::size_t size) const {
    const std::uint64_t folded = foldedProduct(word.low ^ low, word.high ^ high);
    return (folded + std::uint64_t{size}) * length;
  }

  // A word of more than 16 bytes, 16 at a time; the last chunk ends at the word's end and may
  // overlap the one before it, so there is no byte loop for the tail. Each chunk is multiplied
  // as a short word's halves are, with the state so far xored into its high half: the state
  // starts as the length times the odd key, and every chunk's product depends on all the
  // chunks before it. The last product is multiplied by the odd key as a short word's is.
  std::uint64_t longHash(const char* bytes, std::size_t size) const {
    std::uint64_t state = std::uint64_t{size} * length;
    for (std::size_t at = 0; at + kShortWord < size; at += kShortWord) {
      state = chunkStep(state, bytes + at);
    }
    return chunkStep(state, bytes + size - kShortWord) * length;
  }

  std::uint64_t chunkStep(std::uint64_t state, const char* chunk) const {
    return foldedProduct(load64(chunk) ^ low, load64(chunk + 8) ^ high ^ state);
  }

  static std::uint64_t foldedProduct(std::uint64_t x, std::uint64_t y) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Product = unsigned __int128;
    const Product product = Product{x} * y;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
    return foldedProductOf32BitParts(x, y);
#endif
  }

  // The same product from four 32-bit multiplies, for targets without a 128-bit type (32-bit
  // x86).
  static std::uint64_t foldedProductOf32BitParts(std::uint64_t x, std::uint64_t y) {
    const std::uint64_t x0 = x & 0xFFFFFFFFu;
    const std::uint64_t x1 = x >> 32;
    const std::uint64_t y0 = y & 0xFFFFFFFFu;
    const std::uint64_t y1 = y >> 32;
    const std::uint64_t p00 = x0 * y0;
    const std::uint64_t p01 = x0 * y1;
    const std::uint64_t p10 = x1 * y0;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const std::uint64_t top = x1 * y1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    const std::uint64_t bottom = (middle << 32) | (p00 & 0xFFFFFFFFu);
    return bottom ^ top;
  }

  // The splitmix64 finalizer (Stafford's Mix13), a bijection of 64-bit values in which every
  // input bit flips each output bit with a probability near one half.
  static std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  }

  static std::uint64_t load64(const char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
};

}  // namespace javapage
