// What the conversion learns about the source, for the summary.
#pragma once

#include <cstdint>
#include <vector>

namespace javapage {

// A line wider than this many columns is listed in the summary.
inline constexpr int kLongLineLimit = 74;

struct LongLine {
  std::int64_t lineNumber = 0;  // counted from 1
  std::int64_t length = 0;      // width in columns
};

// 64-bit counters, so that sources of several gigabytes still get true figures.
struct ConversionStats {
  std::uint64_t lineCount = 0;
  std::uint64_t characterCount = 0;
  std::vector<LongLine> longLines;  // in source order
};

// The process-wide statistics: written only by the conversion, read by the summary.
extern ConversionStats conversionStats;

}  // namespace javapage
