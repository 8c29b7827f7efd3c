// The list of a source's long lines, which the summary prints in full.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace javapage {

struct LongLine {
  std::int64_t lineNumber = 0;  // counted from 1
  std::int64_t length = 0;      // width in columns
};

// The conversion appends a source's long lines here and the summary visits them, in the order
// they were appended. How they are kept is the owner's choice: the program's own list keeps
// most of them in a temporary file (report/spilling_long_lines.h), a test's keeps them in
// memory.
class LongLines {
 public:
  virtual ~LongLines() = default;

  virtual void append(const LongLine& line) = 0;
  virtual std::uint64_t size() const = 0;
  bool empty() const { return size() == 0; }
  // Calls visitor for every entry, first to last. False when some could not be had, as when a
  // file that holds them cannot be read back: the others are visited all the same.
  virtual bool visit(const std::function<void(const LongLine&)>& visitor) const = 0;
};

// Every entry in memory, 16 bytes each.
class LongLinesInMemory final : public LongLines {
 public:
  LongLinesInMemory() = default;
  LongLinesInMemory(std::initializer_list<LongLine> lines) : lines_(lines) {}

  void append(const LongLine& line) override { lines_.push_back(line); }
  std::uint64_t size() const override { return lines_.size(); }
  bool visit(const std::function<void(const LongLine&)>& visitor) const override {
    for (const LongLine& line : lines_) visitor(line);
    return true;
  }

 private:
  std::vector<LongLine> lines_;
};

}  // namespace javapage
