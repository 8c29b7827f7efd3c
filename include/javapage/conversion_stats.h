// What the conversion learns about the source, for the summary.
#pragma once

#include <cstdint>

#include "javapage/long_line_list.h"

namespace javapage {

// A line wider than this many columns is listed in the summary.
inline constexpr int kLongLineLimit = 74;

// 64-bit counters, so that sources of several gigabytes still get true figures.
struct ConversionStats {
  std::uint64_t lineCount = 0;
  std::uint64_t characterCount = 0;
  LongLineList longLines;  // in source order
};

// The process-wide statistics: written only by the conversion, read by the summary.
extern ConversionStats conversionStats;

}  // namespace javapage
