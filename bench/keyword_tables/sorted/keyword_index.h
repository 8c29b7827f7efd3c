// A vector of the keys sorted by length and then bytes behind the filter, searched with
// std::lower_bound.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "../../bench/keyword_tables/markup.h"

namespace javapage {

class Table {
 public:
  void build(const std::vector<KeywordMarkup>& entries) {
    entries_ = entries;
    std::sort(entries_.begin(), entries_.end(), [](const KeywordMarkup& a, const KeywordMarkup& b) {
      return before(a.word, b.word);
    });
  }
  const KeywordMarkup* find(std::string_view word) const {
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), word,
        [](const KeywordMarkup& entry, std::string_view w) { return before(entry.word, w); });
    return at != entries_.end() && at->word == word ? &*at : nullptr;
  }

 private:
  static bool before(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
  }

  std::vector<KeywordMarkup> entries_;
};

}  // namespace javapage

#include "../../bench/keyword_tables/common.h"
