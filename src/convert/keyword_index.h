// The keyword table as the highlighter looks words up in it: an exact, case-sensitive match of
// the whole word, with each key's page markup ready to copy.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/keyword_hash.h"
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

// Where an index's seeds come from: KeywordHash::kFirstSeed for the first build, and after a
// build that failed a new seed from the old one, a steady_clock reading and the index's address:
// no call that can fail, and a value the keys cannot have been crafted against.
struct ClockSeeds {
  std::uint64_t first() const { return KeywordHash::kFirstSeed; }
  std::uint64_t next(std::uint64_t failed, unsigned failures, const void* index) const {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(index));
    return KeywordHash::mix(KeywordHash::mix(failed ^ ticks) ^ (address + failures));
  }
};

// An open-addressing hash table with linear probing and a bounded displacement, over a seeded
// hash of every byte of the word (KeywordHash).
//
// A slot holds the top bits of a key's hash, its tag, above the number of its entry, and the
// slots hold the keys in the order of their tags. A key's home slot is the top bits of its hash,
// so each key lies at or after its home, at most the displacement limit further (the layout that
// Robin Hood insertion gives). A lookup starts at its home, passes the smaller tags and stops at
// the first larger one; as no key of an earlier home lies past home + limit, it visits at most
// limit + 2 slots, whatever the keys. A build in which a key would lie further starts again
// under a new seed from Seeds, so keys crafted against one seed cost one more build, not longer
// lookups.
//
// In front of the hash sits a filter by first byte and length, which turns most words of a
// source away without hashing them.
//
// Why a hash of its own and not a simpler table behind the same filter: bench/keyword-tables
// builds javapage with each of bench/keyword_tables in its place and times them side by side on
// JDK 17's sources (8 MB, AVX2); in January 2027, with the index as at f0f41bf:
//
//   table behind the filter         instructions  in process      Java words, ns   crafted
//                                   whole run     at rest  busy   hit  near  mix   file
//   this index                      1.000         1.00     1.00   3.3  2.5   1.6   0.98
//   std::unordered_map              1.099         0.84     0.92   7.8  8.5   4.2   0.95
//   sorted vector, binary search    1.183         0.81     0.93   11.5 11.2  6.0   1.09
//   sorted vector, a range per      1.062         0.91     0.95   4.6  4.3   2.3   1.25
//     first byte, 16 bytes compared as two integers
//
// Instructions are callgrind's count for a whole run on the corpus (the index's: 12.48 a source
// byte), which no load moves. In process is the conversion's speed (convert_bench, the median of
// 9 alternating rounds' ratios) with the machine at rest and at load averages of 3 to 5, where
// the rounds spread by ±15 % and two builds of one source came out 9 % apart. Java words are
// keyword_index_bench's lookUpJava rows, and the crafted file is 200,000 words that differ only
// in the middle, loaded in this many times the time of 200,000 that differ in their first bytes
// (whole process). Whole process, the corpus takes the same time with all four within 3 %: one
// write per page line is most of it. Every table keeps the crafted file within 2 times the
// ordinary one, but none comes within 5 % of this index's work on the corpus, so it stays.
template <typename Seeds>
class BasicKeywordIndex {
 public:
  // find() loads a word of up to 16 bytes as the 16 bytes from its start, so it may read up to
  // this many bytes after the word's end, which must be readable. What they hold does not change
  // the result.
  static constexpr std::size_t kReadsPastWord = KeywordHash::kShortWord;

  // The most keys an index holds: a slot names its entry in 32 bits, and a home lies within the
  // 31 bits of a tag, so at four homes per key, 2^29 keys (fewer where a size_t is narrower).
  static constexpr std::uint64_t kMaxKeys =
      std::min<std::uint64_t>(std::numeric_limits<std::size_t>::max() / 64, std::uint64_t{1} << 29);

  // Throws TooManyKeys for more than kMaxKeys keys, and std::bad_alloc when memory runs out.
  explicit BasicKeywordIndex(const KeywordTable& keywords, Seeds seeds = Seeds());
  BasicKeywordIndex(const BasicKeywordIndex&) = delete;
  BasicKeywordIndex& operator=(const BasicKeywordIndex&) = delete;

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

  // The number of the key whose entry find gave: its place among the table's keys but the
  // empty one, in the table's order.
  std::size_t keyNumber(const KeywordMarkup* found) const {
    static_assert(offsetof(Entry, markup) == 0, "an entry starts with its markup");
    return static_cast<std::size_t>(reinterpret_cast<const Entry*>(found) - entries_.data());
  }

 private:
  using Halves = KeywordHash::Halves;
  static constexpr std::size_t kShortWord = KeywordHash::kShortWord;
  // How far a key may lie after its home slot. The table has at least four home slots per
  // key; at that load, of 300 simulated builds of 2^20 keys with random hashes none put a key
  // further than this, so honest tables build at the first seed.
  static constexpr std::size_t kDisplacementLimit = 8;
  // Failed builds with the displacement limit as it is before it is widened.
  static constexpr unsigned kSeedsPerLimit = 8;
  // A slot's tag is the top 31 bits of the hash, which its home lies within; the bit after
  // them is clear in every tag, so that the free slot's value sorts after every key's.
  static constexpr std::uint64_t kTagBits = 0xFFFFFFFE00000000u;
  static constexpr std::uint64_t kFreeSlot = ~std::uint64_t{0};

  // Two words of the same length of more than 16 bytes, compared eight bytes at a time, the last
  // load ending at their end.
  static bool sameLongWords(const char* a, const char* b, std::size_t size) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (KeywordHash::load64(a + at) != KeywordHash::load64(b + at)) return false;
    }
    return KeywordHash::load64(a + size - 8) == KeywordHash::load64(b + size - 8);
  }

  // The hash of an entry's key, under the seed in use. Keys lie in the arena, followed by at
  // least kReadsPastWord bytes: "</font>", then the next markup or the padding.
  std::uint64_t keyHash(const std::string_view key) const {
    return key.size() <= kShortWord
               ? hash_.shortHash(KeywordHash::halvesOf(key.data(), key.size(), byteMasks_.data()),
                                 key.size())
               : hash_.longHash(key.data(), key.size());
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
    const Halves word = KeywordHash::halvesOf(bytes, size, byteMasks_.data());
    return probe(hash_.shortHash(word, size), [&](const Entry& entry) {
      return ((entry.halves.low ^ word.low) | (entry.halves.high ^ word.high)) == 0 &&
             entry.markup.word.size() == size;
    });
  }

  const KeywordMarkup* findLong(std::string_view word) const {
    if (word.size() > longestKey_) return nullptr;
    return probe(hash_.longHash(word.data(), word.size()), [&](const Entry& entry) {
      const std::string_view key = entry.markup.word;
      return key.size() == word.size() && sameLongWords(key.data(), word.data(), word.size());
    });
  }

  // Fills the slots under hash_ with a home of homeBits_ bits; false when some key would lie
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
  KeywordHash hash_{};
  unsigned homeBits_ = 1;    // at most 31: a home lies within the tag
  unsigned homeShift_ = 63;  // 64 - homeBits_: a hash's top bits are its home
  std::size_t displacementLimit_ = kDisplacementLimit;
  std::size_t longestKey_ = 0;
  // Per first byte, a bit for each length of the keys that start with it, bit (length % 64): a
  // word whose bit is clear is no key.
  std::array<std::uint64_t, 256> lengthsByFirstByte_{};
  // A copy of KeywordHash::kByteMasks that the lookup addresses from the index, as the filter,
  // with no register of its own for the table's address.
  std::array<std::uint64_t, kShortWord + 9> byteMasks_ = KeywordHash::kByteMasks;
};

using KeywordIndex = BasicKeywordIndex<ClockSeeds>;

namespace keyword_index_detail {

inline char* append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace keyword_index_detail

template <typename Seeds>
BasicKeywordIndex<Seeds>::BasicKeywordIndex(const KeywordTable& keywords, Seeds seeds) {
  using keyword_index_detail::append;
  // Sizes are added up in 64 bits, so that a 32-bit build meets a table too large for its
  // address space as std::bad_alloc, which the driver reports, and not as a wrapped size.
  std::uint64_t arenaSize = kMarkupPadding;
  std::uint64_t keys = 0;
  for (const auto& [word, colour] : keywords) {
    if (word.empty()) continue;  // never looked up
    ++keys;
    arenaSize += kFontStartOpen.size() + colour.size() + kFontStartClose.size() + word.size() +
                 kFontEnd.size;
  }
  if (keys > kMaxKeys) throw TooManyKeys();
  if (arenaSize > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();

  // One arena holds every markup, one after another, and the padding after the last; the
  // markup that follows is the padding of the one before.
  arena_.resize(static_cast<std::size_t>(arenaSize));
  entries_.reserve(static_cast<std::size_t>(keys));
  char* out = arena_.data();
  for (const auto& [word, colour] : keywords) {
    if (word.empty()) continue;
    const char* const start = out;
    char* const key = append(append(append(out, kFontStartOpen), colour), kFontStartClose);
    out = append(append(key, word), kFontEnd.text());
    // The markup after a key is at least "</font>" and then the next markup or the padding, so
    // more than 16 bytes after the key's start can be read.
    entries_.push_back({{std::string_view(key, word.size()),
                         std::string_view(start, static_cast<std::size_t>(out - start))},
                        word.size() <= kShortWord
                            ? KeywordHash::halvesOf(key, word.size(), byteMasks_.data())
                            : Halves{}});
    lengthsByFirstByte_[static_cast<unsigned char>(word[0])] |= std::uint64_t{1}
                                                                << (word.size() % 64);
    longestKey_ = std::max(longestKey_, word.size());
  }

  // At least four home slots per key, so that nearly every miss finds its home free.
  while ((std::uint64_t{1} << homeBits_) < 4 * keys) ++homeBits_;
  homeShift_ = 64 - homeBits_;

  std::uint64_t seed = seeds.first();
  hash_ = KeywordHash::of(seed);
  for (unsigned failures = 1; !place(); ++failures) {
    seed = seeds.next(seed, failures, this);
    hash_ = KeywordHash::of(seed);
    // Only keys with equal hashes under every seed, which the hash's rounds are made to rule
    // out, could fail build after build; for them the limit widens, so that the build ends
    // (at a limit of the number of keys every placement fits).
    if (failures >= kSeedsPerLimit) displacementLimit_ *= 2;
  }
}

// The keys sorted by tag and laid out in that order, each in its home slot or, when that is
// taken, in the slot after the key before it: the layout that Robin Hood insertion gives, in
// which no key lies further from its home than it must. The sort is a counting sort by home
// slot, with an insertion sort for the few keys of one home, so a build takes linear time
// whatever the hashes: a home with more keys than the limit allows fails before any sorting.
template <typename Seeds>
bool BasicKeywordIndex<Seeds>::place() {
  const std::size_t homes = std::size_t{1} << homeBits_;
  if (displacementLimit_ >= std::numeric_limits<std::size_t>::max() - homes) throw std::bad_alloc();
  const std::size_t slotCount = homes + displacementLimit_ + 1;
  if (slotCount > slots_.max_size()) throw std::bad_alloc();
  const std::size_t keyCount = entries_.size();

  // A key's place in the sorted order is its slot value, tag over entry. The count of keys per
  // home serves then as where each home's keys go in the sorted order; 32 bits each, half the
  // memory that the random accesses of the counting sort cross.
  std::vector<std::uint64_t> keys(keyCount);
  std::vector<std::uint32_t> starts(homes, 0);
  for (std::uint32_t entry = 0; entry < keyCount; ++entry) {
    const std::uint64_t keyTag = keyHash(entries_[entry].markup.word) & kTagBits;
    keys[entry] = keyTag | entry;
    if (++starts[static_cast<std::size_t>(keyTag >> homeShift_)] > displacementLimit_ + 1) {
      return false;
    }
  }
  std::uint32_t start = 0;
  for (std::uint32_t& count : starts) start += std::exchange(count, start);
  std::vector<std::uint64_t> sorted(keyCount);
  for (const std::uint64_t key : keys) {
    sorted[starts[static_cast<std::size_t>(key >> homeShift_)]++] = key;
  }
  for (std::size_t k = 1; k < keyCount; ++k) {
    const std::uint64_t key = sorted[k];
    std::size_t at = k;
    for (; at > 0 && sorted[at - 1] > key; --at) sorted[at] = sorted[at - 1];
    sorted[at] = key;
  }

  slots_.assign(slotCount, kFreeSlot);
  std::size_t next = 0;  // the first slot after the keys laid out so far
  for (const std::uint64_t key : sorted) {
    const auto home = static_cast<std::size_t>(key >> homeShift_);
    const std::size_t slot = std::max(home, next);
    if (slot - home > displacementLimit_) return false;
    slots_[slot] = key;
    next = slot + 1;
  }
  return true;
}

// The program's index is built once, in keyword_index.cpp.
extern template class BasicKeywordIndex<ClockSeeds>;

}  // namespace javapage
