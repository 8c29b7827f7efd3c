// The keyword table as the highlighter looks words up in it: an exact, case-sensitive match of
// the whole word, with each key's page markup ready to copy.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <string_view>
#include <vector>

#include "convert/page_markup.h"
#include "javapage/keyword_table.h"

namespace javapage {

// A word of the keyword table and what the page shows for it in code: the word inside a font
// element of its colour, "<font color=\"" + colour + "\">" + word + "</font>".
struct KeywordMarkup {
  std::string_view word;
  std::string_view markup;  // at least kMarkupPadding readable bytes follow its last byte
};

// What the index's build throws for a table of more keys than KeywordIndex::kMaxKeys. Such a
// table outgrows any address space before the index does, so the driver reports it as the lack
// of memory it amounts to.
class TooManyKeys final : public std::exception {
 public:
  const char* what() const noexcept override { return "too many keys for the keyword index"; }
};

// An open-addressing hash table with linear probing and a bounded displacement, over a seeded
// hash of every byte of the word.
//
// A slot holds the top bits of a key's hash, its tag, above the number of its entry, and the
// slots hold the keys in the order of their tags. A key's home slot is the top bits of its hash,
// so each key lies at or after its home, at most the displacement limit further (the layout that
// Robin Hood insertion gives). A lookup starts at its home, passes the smaller tags and stops at
// the first larger one; as no key of an earlier home lies past home + limit, it visits at most
// probeLimit() = limit + 2 slots, whatever the keys. A build in which a key would
// lie further starts again under a new random seed, so keys crafted against one seed cost one
// more build, not longer lookups.
//
// In front of the hash sits a filter by first byte and length, which turns most words of a
// source away without hashing them.
class KeywordIndex {
 public:
  // find() loads a word of up to 16 bytes as the 16 bytes from its start, so it may read up to
  // this many bytes after the word's end, which must be readable. What they hold does not change
  // the result.
  static constexpr std::size_t kReadsPastWord = 16;

  // The most keys an index holds: a slot names its entry in 32 bits, and a home lies within the
  // 31 bits of a tag, so at four homes per key, 2^29 keys (fewer where a size_t is narrower).
  static constexpr std::uint64_t kMaxKeys =
      std::min<std::uint64_t>(std::numeric_limits<std::size_t>::max() / 64, std::uint64_t{1} << 29);

  // Both throw TooManyKeys for more than kMaxKeys keys, and std::bad_alloc when memory runs
  // out.
  explicit KeywordIndex(const KeywordTable& keywords);             // production: default first seed
  KeywordIndex(const KeywordTable& keywords, std::uint64_t seed);  // tests: the first seed to try
  KeywordIndex(const KeywordIndex&) = delete;
  KeywordIndex& operator=(const KeywordIndex&) = delete;

  // The entry for word, or null: an exact, case-sensitive match of the whole word. The empty
  // word is never found. kReadsPastWord bytes after the word must be readable. Inline and fast:
  // most source words are no key.
  const KeywordMarkup* find(std::string_view word) const {
    if (word.empty() || !mayBeKey(word.data(), word.size())) return nullptr;
    return findPastFilter(word);
  }

  // The filter in front of find: false for a word of size bytes (at least one) from first on
  // that no key could be, by its first byte and its length. Most words of a source are told
  // apart here.
  bool mayBeKey(const char* first, std::size_t size) const {
    return (lengthsByFirstByte_[static_cast<unsigned char>(*first)] >> (size % 64)) & 1u;
  }

  // find, for a word that has passed the filter.
  const KeywordMarkup* findPastFilter(std::string_view word) const {
    return word.size() <= kShortWord ? findShort(word.data(), word.size()) : findLong(word);
  }

  std::size_t longestKey() const { return longestKey_; }  // bytes of the longest key (0 for none)

  // For tests: the seed in use after the build, the most slots any lookup visits.
  std::uint64_t seed() const { return seed_; }
  std::size_t probeLimit() const { return displacementLimit_ + 2; }

  // The index's own hash of a word under a seed (every byte of the word counts), for tests
  // that craft keys against it. It reads only the word's own bytes.
  static std::uint64_t hash(std::string_view word, std::uint64_t seed) {
    const std::size_t size = word.size();
    if (size > kShortWord) return longHash(word.data(), size, HashKeys::of(seed));
    char bytes[kShortWord] = {};
    if (size > 0) std::memcpy(bytes, word.data(), size);
    return shortHash(halvesOf(bytes, size, kByteMasks.data()), size, HashKeys::of(seed));
  }

 private:
  friend struct KeywordIndexTestAccess;  // the hash's steps, for tests that craft keys

  // The first seed is fixed, so that tests can craft keys against it.
  static constexpr std::uint64_t kFirstSeed = 0x9E3779B97F4A7C15u;
  // How far a key may lie after its home slot. The table has at least four home slots per
  // key; at that load, of 300 simulated builds of 2^20 keys with random hashes none put a key
  // further than this, so honest tables build at the first seed.
  static constexpr std::size_t kDisplacementLimit = 8;
  // A slot's tag is the top 31 bits of the hash, which its home lies within; the bit after
  // them is clear in every tag, so that the free slot's value sorts after every key's.
  static constexpr std::uint64_t kTagBits = 0xFFFFFFFE00000000u;
  static constexpr std::uint64_t kFreeSlot = ~std::uint64_t{0};
  // Words of up to 16 bytes, nearly every word of code, are hashed and compared as two 64-bit
  // halves.
  static constexpr std::size_t kShortWord = 16;

  struct Halves {
    std::uint64_t low;   // bytes 0 to 7, the first the lowest
    std::uint64_t high;  // bytes 8 to 15
  };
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

  // The hash's keys: the first three outputs of splitmix64 from the seed.
  struct HashKeys {
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t length;  // odd
    static HashKeys of(std::uint64_t seed) {
      return {mix(seed + kFirstSeed), mix(seed + 2 * kFirstSeed), mix(seed + 3 * kFirstSeed) | 1};
    }
  };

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
  static std::uint64_t shortHash(Halves word, std::size_t size, const HashKeys& keys) {
    const std::uint64_t folded = foldedProduct(word.low ^ keys.low, word.high ^ keys.high);
    return (folded + std::uint64_t{size}) * keys.length;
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
    const std::uint64_t high = x1 * y1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    const std::uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    return low ^ high;
  }

  // A word of more than 16 bytes, 16 at a time; the last chunk ends at the word's end and may
  // overlap the one before it, so there is no byte loop for the tail. Each chunk is multiplied
  // as a short word's halves are, with the state so far xored into its high half: the state
  // starts as the length times the odd key, and every chunk's product depends on all the
  // chunks before it. The last product is multiplied by the odd key as a short word's is.
  static std::uint64_t longHash(const char* bytes, std::size_t size, const HashKeys& keys) {
    std::uint64_t state = std::uint64_t{size} * keys.length;
    for (std::size_t at = 0; at + kShortWord < size; at += kShortWord) {
      state = chunkStep(state, bytes + at, keys);
    }
    return chunkStep(state, bytes + size - kShortWord, keys) * keys.length;
  }
  static std::uint64_t chunkStep(std::uint64_t state, const char* chunk, const HashKeys& keys) {
    return foldedProduct(load64(chunk) ^ keys.low, load64(chunk + 8) ^ keys.high ^ state);
  }
  // Two words of the same length of more than 16 bytes, compared eight bytes at a time, the last
  // load ending at their end.
  static bool sameLongWords(const char* a, const char* b, std::size_t size) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (load64(a + at) != load64(b + at)) return false;
    }
    return load64(a + size - 8) == load64(b + size - 8);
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

  // The hash of an entry's key, under the seed in use. Keys lie in the arena, followed by at
  // least kReadsPastWord bytes: "</font>", then the next markup or the padding.
  std::uint64_t keyHash(const std::string_view key) const {
    return key.size() <= kShortWord
               ? shortHash(halvesOf(key.data(), key.size(), byteMasks_.data()), key.size(), keys_)
               : longHash(key.data(), key.size(), keys_);
  }

  // Past the filter: the slots from the word's home on. The tags are sorted, so the first slot
  // of a larger tag, a value from the next tag on, ends the search; slots of an equal tag are
  // compared word by word, since two words may share one.
  template <typename Matches>
  const KeywordMarkup* probe(std::uint64_t wordHash, Matches matches) const {
    const std::uint64_t tag = wordHash & kTagBits;
    const std::uint64_t nextTag = tag + (std::uint64_t{1} << 32);
    const std::uint64_t* slot = slots_.data() + static_cast<std::size_t>(wordHash >> homeShift_);
    // Nearly every key lies at its home or in the slot after it, so the first step is taken
    // without a branch: which of the two slots to look at depends on the word, and a branch on
    // it would be mispredicted as often as not. The slot after the last home is always there.
    slot += slot[0] < tag;
    // From there every slot below the next tag is compared: one of a smaller tag, which a key
    // displaced further than one slot may pass, holds a key of another hash, which no word
    // that matches it can have.
    for (std::uint64_t value = *slot; value < nextTag; value = *++slot) {
      const auto entry = static_cast<std::uint32_t>(value);
      if (matches(entries_[entry])) return &entries_[entry].markup;
    }
    return nullptr;
  }

  // A short word is compared as its halves with the key's, and by length, as a key followed by
  // zero bytes has the same halves.
  const KeywordMarkup* findShort(const char* bytes, std::size_t size) const {
    const Halves word = halvesOf(bytes, size, byteMasks_.data());
    return probe(shortHash(word, size, keys_), [&](const Entry& entry) {
      return ((entry.halves.low ^ word.low) | (entry.halves.high ^ word.high)) == 0 &&
             entry.markup.word.size() == size;
    });
  }

  const KeywordMarkup* findLong(std::string_view word) const {
    if (word.size() > longestKey_) return nullptr;
    return probe(longHash(word.data(), word.size(), keys_), [&](const Entry& entry) {
      const std::string_view key = entry.markup.word;
      return key.size() == word.size() && sameLongWords(key.data(), word.data(), word.size());
    });
  }

  // Fills the slots under seed_ with a home of homeBits_ bits; false when some key would lie
  // more than displacementLimit_ slots after its home.
  bool place();

  std::vector<char> arena_;  // every markup, one after another, then the padding
  // A key's markup, and the halves of the key if it is short (unused for longer ones), in one
  // place for the lookup that finds it.
  struct Entry {
    KeywordMarkup markup;
    Halves halves;
  };
  std::vector<Entry> entries_;  // in the table's order; words point into their markup
  // Slot i holds a key's tag and entry, tag | entry, or kFreeSlot. There are
  // 2^homeBits_ home slots and displacementLimit_ + 1 more after them, so no lookup wraps
  // around or runs off the end: the last one is always free.
  std::vector<std::uint64_t> slots_;
  std::uint64_t seed_;
  HashKeys keys_;
  unsigned homeBits_ = 1;    // at most 31: a home lies within the tag
  unsigned homeShift_ = 63;  // 64 - homeBits_: a hash's top bits are its home
  std::size_t displacementLimit_ = kDisplacementLimit;
  std::size_t longestKey_ = 0;
  // Per first byte, a bit for each length of the keys that start with it, bit (length % 64): a
  // word whose bit is clear is no key.
  std::array<std::uint64_t, 256> lengthsByFirstByte_{};
  // A copy of kByteMasks that the lookup addresses from the index, as the filter, with no
  // register of its own for the table's address.
  std::array<std::uint64_t, kShortWord + 9> byteMasks_ = kByteMasks;
};

}  // namespace javapage
