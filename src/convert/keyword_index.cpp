#include "convert/keyword_index.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <new>
#include <utility>

namespace javapage {

namespace {

// Failed builds with the displacement limit as it is before it is widened.
constexpr unsigned kSeedsPerLimit = 8;

char* append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

KeywordIndex::KeywordIndex(const KeywordTable& keywords) : KeywordIndex(keywords, kFirstSeed) {}

KeywordIndex::KeywordIndex(const KeywordTable& keywords, std::uint64_t seed) : seed_(seed) {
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
    entries_.push_back(
        {{std::string_view(key, word.size()),
          std::string_view(start, static_cast<std::size_t>(out - start))},
         word.size() <= kShortWord ? halvesOf(key, word.size(), kByteMasks.data()) : Halves{}});
    lengthsByFirstByte_[static_cast<unsigned char>(word[0])] |= std::uint64_t{1}
                                                                << (word.size() % 64);
    longestKey_ = std::max(longestKey_, word.size());
  }

  // At least four home slots per key, so that nearly every miss finds its home free.
  while ((std::uint64_t{1} << homeBits_) < 4 * keys) ++homeBits_;
  homeShift_ = 64 - homeBits_;

  keys_ = HashKeys::of(seed_);
  for (unsigned failures = 1; !place(); ++failures) {
    // A new seed from the old one, a steady_clock reading and the index's address: no call
    // that can fail, and a value the keys cannot have been crafted against.
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    seed_ = mix(mix(seed_ ^ ticks) ^ (address + failures));
    keys_ = HashKeys::of(seed_);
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
bool KeywordIndex::place() {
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

}  // namespace javapage
