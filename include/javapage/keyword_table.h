// The words the page colours, each with the colour name of its group.
#pragma once

#include <map>
#include <string>

namespace javapage {

// Ordered byte-wise and case-sensitively; std::less<> allows lookups by string_view.
using KeywordTable = std::map<std::string, std::string, std::less<>>;

}  // namespace javapage
