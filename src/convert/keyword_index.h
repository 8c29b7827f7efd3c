// TEMPORARY stand-in until the keyword index lands: same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/page_markup.h"
#include "javapage/keyword_table.h"

namespace javapage {

struct KeywordMarkup {
  std::string_view word;
  std::string_view markup;
};

class KeywordIndex {
 public:
  explicit KeywordIndex(const KeywordTable& keywords) {
    for (const auto& [word, color] : keywords) {
      if (word.empty()) continue;
      if (word.size() > longest_) longest_ = word.size();
      lengths_[static_cast<unsigned char>(word[0])] |= std::uint64_t{1}
                                                       << (word.size() < 63 ? word.size() : 63);
      auto padded = std::make_unique<PaddedText>(fontStart(color) + word + "</font>");
      KeywordMarkup entry{word, padded->text()};
      texts_.push_back(std::move(padded));
      map_.emplace(word, entry);
    }
  }
  KeywordIndex(const KeywordIndex&) = delete;
  KeywordIndex& operator=(const KeywordIndex&) = delete;
  const KeywordMarkup* find(std::string_view word) const {
    if (word.empty() || word.size() > longest_) return nullptr;
    if (!((lengths_[static_cast<unsigned char>(word[0])] >> (word.size() < 63 ? word.size() : 63)) &
          1))
      return nullptr;
    auto it = map_.find(std::string(word));
    return it == map_.end() ? nullptr : &it->second;
  }
  std::size_t longestKey() const { return longest_; }

 private:
  std::vector<std::unique_ptr<PaddedText>> texts_;
  std::unordered_map<std::string, KeywordMarkup> map_;
  std::size_t longest_ = 0;
  std::uint64_t lengths_[256] = {};
};

}  // namespace javapage
