// A vector of the keys sorted by first byte, length and their first 16 bytes taken as two
// integers, then the rest of their bytes, behind the filter: a word is searched with
// std::lower_bound among the keys of its first byte, compared as integers. Words lie with at
// least 16 readable bytes after them, keys in the arena too.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <vector>

#include "../../bench/keyword_tables/markup.h"

namespace javapage {

class Table {
 public:
  void build(const std::vector<KeywordMarkup>& entries) {
    for (const KeywordMarkup& entry : entries) entries_.push_back({keyOf(entry.word), entry});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      const auto x = static_cast<unsigned char>(a.markup.word[0]);
      const auto y = static_cast<unsigned char>(b.markup.word[0]);
      if (x != y) return x < y;
      return before(a, b.key, b.markup.word);
    });
    for (const Entry& entry : entries_) {
      ++starts_[static_cast<unsigned char>(entry.markup.word[0]) + 1];
    }
    for (std::size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
  }

  const KeywordMarkup* find(std::string_view word) const {
    const auto byte = static_cast<unsigned char>(word[0]);
    const Entry* const end = entries_.data() + starts_[byte + 1];
    const Key key = keyOf(word);
    const Entry* at =
        std::lower_bound(entries_.data() + starts_[byte], end, key,
                         [&](const Entry& entry, const Key& k) { return before(entry, k, word); });
    if (at == end || at->key != key) return nullptr;
    return key.size <= 16 || at->markup.word == word ? &at->markup : nullptr;
  }

 private:
  struct Key {
    std::uint64_t size;
    std::uint64_t low;
    std::uint64_t high;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Entry {
    Key key;
    KeywordMarkup markup;
  };

  static bool before(const Entry& entry, const Key& key, std::string_view word) {
    const Key& a = entry.key;
    if (a != key) return std::tie(a.size, a.low, a.high) < std::tie(key.size, key.low, key.high);
    return key.size > 16 && std::memcmp(entry.markup.word.data(), word.data(), key.size) < 0;
  }
  static std::uint64_t load64(const char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  static std::uint64_t mask(std::size_t bytes) {
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
  }
  static Key keyOf(std::string_view word) {
    const std::size_t low = std::min<std::size_t>(word.size(), 8);
    const std::size_t high = std::min<std::size_t>(word.size(), 16) - low;
    return {word.size(), load64(word.data()) & mask(low), load64(word.data() + 8) & mask(high)};
  }

  std::vector<Entry> entries_;
  std::array<std::size_t, 257> starts_{};
};

}  // namespace javapage

#include "../../bench/keyword_tables/common.h"
