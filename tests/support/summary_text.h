// What the program prints after a conversion: where the page went, then the summary.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace javapage::testing_support {

// What the summary tells of a source.
struct Figures {
  std::uint64_t lineCount = 0;
  std::uint64_t characterCount = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> longLines{};  // number, width
};

// Those lines as the console shows them, CR LF and all, up to the pause that follows.
std::string summaryText(const std::string& pageName, const std::string& sourceName,
                        const Figures& figures);

}  // namespace javapage::testing_support
