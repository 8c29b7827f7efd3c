// The index's interface over a simpler table, with its arena of markups and its filter by first
// byte and length. Each table's keyword_index.h defines Table, the lookup of a word that has
// passed the filter, and then includes this file.
//
// bench/keyword-tables builds javapage and its benchmarks with each table in place of
// src/convert/keyword_index.h and .cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "convert/page_markup.h"
#include "javapage/keyword_table.h"
#include "markup.h"

namespace javapage {

class KeywordIndex {
 public:
  static constexpr std::size_t kReadsPastWord = 16;

  explicit KeywordIndex(const KeywordTable& keywords) {
    std::uint64_t arenaSize = kMarkupPadding;
    for (const auto& [word, colour] : keywords) {
      arenaSize += kFontStartOpen.size() + colour.size() + kFontStartClose.size() + word.size() +
                   kFontEnd.size;
    }
    if (arenaSize > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
    arena_.resize(static_cast<std::size_t>(arenaSize));
    std::vector<KeywordMarkup> entries;
    char* out = arena_.data();
    for (const auto& [word, colour] : keywords) {
      if (word.empty()) continue;
      const char* const start = out;
      char* const key = append(append(append(out, kFontStartOpen), colour), kFontStartClose);
      out = append(append(key, word), kFontEnd.text());
      entries.push_back({std::string_view(key, word.size()),
                         std::string_view(start, static_cast<std::size_t>(out - start))});
      lengthsByFirstByte_[static_cast<unsigned char>(word[0])] |= std::uint64_t{1}
                                                                  << (word.size() % 64);
      longestKey_ = std::max(longestKey_, word.size());
    }
    table_.build(entries);
  }
  KeywordIndex(const KeywordIndex&) = delete;
  KeywordIndex& operator=(const KeywordIndex&) = delete;

  const KeywordMarkup* find(std::string_view word) const {
    if (word.empty() || !mayBeKey(word.data(), word.size())) return nullptr;
    return findPastFilter(word);
  }
  bool mayBeKey(const char* first, std::size_t size) const {
    return (lengthsByFirstByte_[static_cast<unsigned char>(*first)] >> (size % 64)) & 1u;
  }
  const KeywordMarkup* findPastFilter(std::string_view word) const { return table_.find(word); }
  std::size_t longestKey() const { return longestKey_; }

 private:
  static char* append(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  std::vector<char> arena_;
  Table table_;
  std::size_t longestKey_ = 0;
  std::array<std::uint64_t, 256> lengthsByFirstByte_{};
};

}  // namespace javapage
