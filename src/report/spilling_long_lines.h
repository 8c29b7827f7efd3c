// The program's own list of long lines: a source may have any number of them, so the list
// keeps only the newest few thousand in memory and moves the older ones to a temporary file
// that the system removes when the program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "javapage/long_lines.h"

namespace javapage {

// Entries in the order they were appended. When no temporary file can be made, or it cannot be
// written, every entry stays in memory.
class SpillingLongLines final : public LongLines {
 public:
  static constexpr std::size_t kMemoryBound = 4096;  // entries, 64 KiB

  // Keeps at most memoryBound entries (at least 1) in memory while the file can take the rest.
  explicit SpillingLongLines(std::size_t memoryBound = kMemoryBound);
  ~SpillingLongLines() override;
  SpillingLongLines(const SpillingLongLines&) = delete;
  SpillingLongLines& operator=(const SpillingLongLines&) = delete;

  void append(const LongLine& line) override;
  std::uint64_t size() const override { return spilled_ + memory_.size(); }
  // Entries that can no longer be read back from the file are left out, and the result is
  // false.
  bool visit(const std::function<void(const LongLine&)>& visitor) const override;

  // How many entries are held in memory now.
  std::size_t inMemory() const { return memory_.size(); }

 private:
  void spill();

  std::size_t memoryBound_;
  std::vector<LongLine> memory_;  // the newest entries, after those in the file
  std::uint64_t spilled_ = 0;     // the oldest entries, in the file
  int file_ = -1;
  bool fileUnusable_ = false;  // no file could be made or written: keep everything in memory
};

}  // namespace javapage
