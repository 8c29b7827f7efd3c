// std::unordered_map of the keys behind the filter.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "../../bench/keyword_tables/markup.h"

namespace javapage {

class Table {
 public:
  void build(const std::vector<KeywordMarkup>& entries) {
    map_.reserve(entries.size());
    for (const KeywordMarkup& entry : entries) map_.emplace(entry.word, entry);
  }
  const KeywordMarkup* find(std::string_view word) const {
    const auto found = map_.find(word);
    return found == map_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::string_view, KeywordMarkup> map_;
};

}  // namespace javapage

#include "../../bench/keyword_tables/common.h"
