// The keyword table as the highlighter looks words up in it: an exact, case-sensitive match of
// the whole word, with each key's page markup ready to copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// An open-addressing hash table with linear probing and a bounded displacement, over a seeded
// hash of every byte of the word.
//
// The slots hold the keys in the order of their 64-bit hashes, and a key's home slot is the
// top bits of its hash, so each key lies at or after its home, at most the displacement limit
// further (the layout that Robin Hood insertion gives). A lookup starts at its home, passes the
// smaller hashes and stops at the first one not smaller than its own; as no key of an earlier
// home lies past home + limit, it visits at most probeLimit() = limit + 2 slots, whatever the
// keys. A build in which a key would lie further starts again under a new random seed, so keys
// crafted against one seed cost one more build, not longer lookups.
//
// In front of the hash sits a filter by first byte and length, which turns most words of a
// source away without hashing them.
class KeywordIndex {
 public:
  explicit KeywordIndex(const KeywordTable& keywords);             // production: default first seed
  KeywordIndex(const KeywordTable& keywords, std::uint64_t seed);  // tests: the first seed to try
  KeywordIndex(const KeywordIndex&) = delete;
  KeywordIndex& operator=(const KeywordIndex&) = delete;

  // The entry for word, or null: an exact, case-sensitive match of the whole word. The empty
  // word is never found. Inline and fast: most source words are no key.
  const KeywordMarkup* find(std::string_view word) const {
    const std::size_t size = word.size();
    if (size == 0) return nullptr;
    const std::uint64_t lengths = lengthsByFirstByte_[static_cast<unsigned char>(word[0])];
    if (((lengths >> (size < kLongLengthBit ? size : kLongLengthBit)) & 1u) == 0) return nullptr;
    return lookUp(word);
  }

  std::size_t longestKey() const { return longestKey_; }  // bytes of the longest key (0 for none)

  // For tests: the seed in use after the build, the most slots any lookup visits.
  std::uint64_t seed() const { return seed_; }
  std::size_t probeLimit() const { return displacementLimit_ + 2; }

  // The index's own hash of a word under a seed (every byte of the word counts), for tests
  // that craft keys against it. Never all ones, the mark of a free slot.
  static std::uint64_t hash(std::string_view word, std::uint64_t seed) {
    const char* bytes = word.data();
    const std::size_t size = word.size();
    std::uint64_t state = initialState(size, seed);
    if (size >= 8) {
      // Eight bytes at a time; the last load ends at the word's end and may overlap the one
      // before it, so there is no byte loop for the tail.
      for (std::size_t at = 0; at + 8 < size; at += 8) state = absorb(state, load64(bytes + at));
      state = absorb(state, load64(bytes + size - 8));
    } else if (size >= 4) {
      // Two four-byte loads that overlap cover every byte; the length tells them apart.
      state = absorb(state, load32(bytes) | (std::uint64_t{load32(bytes + size - 4)} << 32));
    } else if (size > 0) {
      // The first, middle and last byte are all three bytes of a word of one to three.
      state = absorb(state, std::uint64_t{static_cast<unsigned char>(bytes[0])} |
                                (std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8) |
                                (std::uint64_t{static_cast<unsigned char>(bytes[size - 1])} << 16));
    }
    return state != kFreeSlot ? state : state - 1;
  }

 private:
  friend struct KeywordIndexTestAccess;  // the hash's steps, for tests that craft keys

  // The first seed is fixed, so that tests can craft keys against it.
  static constexpr std::uint64_t kFirstSeed = 0x9E3779B97F4A7C15u;
  // How far a key may lie after its home slot. The table has at least four home slots per
  // key; at that load, of 300 simulated builds of 2^20 keys with random hashes none put a key
  // further than this, so honest tables build at the first seed.
  static constexpr std::size_t kDisplacementLimit = 8;
  static constexpr std::uint64_t kFreeSlot = ~std::uint64_t{0};  // sorts after every hash
  // Per first byte, a bit for each length of the keys that start with it; the last bit stands
  // for every length from its own on.
  static constexpr std::size_t kLongLengthBit = 63;

  // The length enters the state through a multiply by an odd factor of the seed, so that
  // words of different lengths differ by an amount that depends on the seed: no choice of
  // bytes can cancel it for every seed.
  static std::uint64_t initialState(std::size_t size, std::uint64_t seed) {
    return seed * (2 * std::uint64_t{size} + 1);
  }
  // One round: the chunk xored into the state, then the splitmix64 finalizer (Stafford's
  // Mix13), a bijection of 64-bit values in which every input bit flips each output bit with
  // a probability near one half. It runs after every chunk, so a chunk's difference spreads
  // through the whole state before the next one can cancel it.
  static std::uint64_t absorb(std::uint64_t state, std::uint64_t chunk) {
    std::uint64_t x = state ^ chunk;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  }
  static std::uint64_t load64(const char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  static std::uint32_t load32(const char* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  // Past the filter: the hash, then the slots from the word's home on. The keys are sorted by
  // hash, so the first slot whose hash is not smaller ends the search; equal hashes are
  // compared word by word, since two words may share one.
  const KeywordMarkup* lookUp(std::string_view word) const {
    if (word.size() > longestKey_) return nullptr;
    const std::uint64_t wordHash = hash(word, seed_);
    const std::uint64_t* slotHashes = slotHashes_.data();
    std::size_t slot = static_cast<std::size_t>(wordHash >> homeShift_);
    while (slotHashes[slot] < wordHash) ++slot;
    for (; slotHashes[slot] == wordHash; ++slot) {
      const KeywordMarkup& entry = entries_[slotEntries_[slot]];
      if (entry.word.size() == word.size() &&
          std::memcmp(entry.word.data(), word.data(), word.size()) == 0) {
        return &entry;
      }
    }
    return nullptr;
  }

  // Fills the slots under seed_ with a home of homeBits_ bits; false when some key would lie
  // more than displacementLimit_ slots after its home.
  bool place();

  std::vector<char> arena_;             // every markup, one after another, then the padding
  std::vector<KeywordMarkup> entries_;  // in the table's order; words point into their markup
  // Slot i holds the hash of one key and its entry, or kFreeSlot. There are 2^homeBits_ home
  // slots and displacementLimit_ + 1 more after them, so no lookup wraps around or runs off
  // the end: the last one is always free.
  std::vector<std::uint64_t> slotHashes_;
  std::vector<std::uint32_t> slotEntries_;
  std::uint64_t seed_;
  unsigned homeBits_ = 1;
  unsigned homeShift_ = 63;  // 64 - homeBits_: a hash's top bits are its home
  std::size_t displacementLimit_ = kDisplacementLimit;
  std::size_t longestKey_ = 0;
  std::array<std::uint64_t, 256> lengthsByFirstByte_{};
};

}  // namespace javapage
