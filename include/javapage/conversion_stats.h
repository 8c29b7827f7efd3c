// What the conversion learns about the source, for the summary.
#pragma once

#include <cstdint>
#include <memory>

#include "javapage/long_lines.h"

namespace javapage {

// A line wider than this many columns is listed in the summary.
inline constexpr int kLongLineLimit = 74;

// 64-bit counters, so that sources of several gigabytes still get true figures.
struct ConversionStats {
  std::uint64_t lineCount = 0;
  std::uint64_t characterCount = 0;
  // In source order; in memory unless the owner hands in a list of its own.
  std::unique_ptr<LongLines> longLines = std::make_unique<LongLinesInMemory>();
};

// The console program's statistics: written only by the conversion, read by the summary, both
// handed them by its run. Defined, with the list that spills to a temporary file, in
// src/driver/process_records.cpp.
extern ConversionStats conversionStats;

}  // namespace javapage
