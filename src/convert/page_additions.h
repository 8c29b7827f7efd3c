// What a page may carry beyond javapage's own bytes, put in while the page is written, in the
// same pass: lines in the head, a line before the text, an anchor on every line and links on
// words of code. Each one only adds: without it the page is javapage's, byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/page_markup.h"

namespace javapage {

// Which words may link: a filter by first byte and length (bit min(length, 63) of the first
// byte's word), which turns most words of a source away before any lookup.
class WordFilter {
 public:
  void allow(std::string_view word) {
    if (word.empty()) return;
    mayLink_[static_cast<unsigned char>(word.front())] |= bit(word.size());
    if (word.size() > longest_) longest_ = word.size();
  }
  bool mayLink(const char* first, std::size_t size) const {
    return (mayLink_[static_cast<unsigned char>(*first)] & bit(size)) != 0;
  }
  bool mayLink(std::string_view word) const {
    return !word.empty() && mayLink(word.data(), word.size());
  }
  std::size_t longest() const { return longest_; }  // bytes of the longest word allowed

 private:
  static std::uint64_t bit(std::size_t size) { return std::uint64_t{1} << (size < 63 ? size : 63); }

  std::array<std::uint64_t, 256> mayLink_{};
  std::size_t longest_ = 0;
};

// Which words of code link where, behind the filter.
class WordLinks : public WordFilter {
 public:
  // The link's start tag, <a href="…">, for a word that passed the filter and that is followed
  // by at least kReadsPastWord readable bytes, as the keyword index needs; held with
  // kMarkupPadding readable bytes after it, and empty when the word links nowhere. What it
  // gives stays valid until the next call.
  static constexpr std::size_t kReadsPastWord = 16;
  virtual std::string_view linkStartFor(std::string_view word) = 0;

 protected:
  explicit WordLinks(const WordFilter& filter) : WordFilter(filter) {}
  WordLinks(const WordLinks&) = default;
  WordLinks& operator=(const WordLinks&) = default;
  ~WordLinks() = default;
};

inline constexpr ShortMarkup kLinkEnd = shortMarkup("</a>");

struct PageAdditions {
  std::string_view headLines;   // after the head's first line; each line ends in '\n'
  std::string_view beforeText;  // the line before the text's "<pre>", without its line end
  bool anchors = false;         // <a id="L<n>"> on every line, the line's number a link to it
  WordLinks* links = nullptr;   // links on words of code, each around the word's colour
};

}  // namespace javapage
