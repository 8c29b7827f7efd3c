// The list of a source's long lines, which the summary prints in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace javapage {

struct LongLine {
  std::int64_t lineNumber = 0;  // counted from 1
  std::int64_t length = 0;      // width in columns
};

// Entries in the order they were added. A source may have any number of long lines, so the
// list keeps only the newest few thousand in memory and moves the older ones to a temporary
// file that the system removes when the program ends. When no such file can be made, or it
// cannot be written, every entry stays in memory.
class LongLineList {
 public:
  static constexpr std::size_t kMemoryBound = 4096;  // entries, 64 KiB

  LongLineList() = default;
  // Keeps at most memoryBound entries (at least 1) in memory while the file can take the rest.
  explicit LongLineList(std::size_t memoryBound);
  LongLineList(std::initializer_list<LongLine> lines);
  ~LongLineList();
  LongLineList(LongLineList&& other) noexcept;
  LongLineList& operator=(LongLineList&& other) noexcept;
  LongLineList(const LongLineList&) = delete;
  LongLineList& operator=(const LongLineList&) = delete;

  void push_back(const LongLine& line);
  std::uint64_t size() const { return spilled_ + memory_.size(); }
  bool empty() const { return size() == 0; }

  // The entry at index, counted from 0 (index must be below size()).
  LongLine operator[](std::uint64_t index) const;

  // Calls visit for every entry, first to last. Entries that can no longer be read back from
  // the file are left out.
  void forEach(const std::function<void(const LongLine&)>& visit) const;

  // How many entries are held in memory now.
  std::size_t inMemory() const { return memory_.size(); }

 private:
  void spill();

  std::size_t memoryBound_ = kMemoryBound;
  std::vector<LongLine> memory_;  // the newest entries, after those in the file
  std::uint64_t spilled_ = 0;     // the oldest entries, in the file
  int file_ = -1;
  bool fileUnusable_ = false;  // no file could be made or written: keep everything in memory
};

}  // namespace javapage
