// What the highlighter and the program take from the keyword index, for the simpler tables.
#pragma once

#include <exception>
#include <string_view>

namespace javapage {

struct KeywordMarkup {
  std::string_view word;
  std::string_view markup;  // at least kMarkupPadding readable bytes follow its last byte
};

// Never thrown here: the program catches it.
class TooManyKeys final : public std::exception {
 public:
  const char* what() const noexcept override { return "too many keys"; }
};

}  // namespace javapage
