#include "report/spilling_long_lines.h"

#include <algorithm>
#include <memory>

#include "platform/os.h"

namespace javapage {

namespace {

constexpr std::size_t kEntryBytes = sizeof(LongLine);

// Reads exactly size bytes; false when the file ends or fails first.
bool readFully(int fd, char* data, std::size_t size) {
  while (size > 0) {
    long n = os::readSome(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

SpillingLongLines::SpillingLongLines(std::size_t memoryBound)
    : memoryBound_(std::max<std::size_t>(memoryBound, 1)) {}

SpillingLongLines::~SpillingLongLines() {
  if (file_ >= 0) os::closeFile(file_);
}

void SpillingLongLines::append(const LongLine& line) {
  if (memory_.size() >= memoryBound_ && !fileUnusable_) spill();
  memory_.push_back(line);
}

// Appends the entries in memory to the file. Entries the file holds are counted only once
// they are written whole, so a failed write loses none: they stay in memory.
void SpillingLongLines::spill() {
  if (file_ < 0) file_ = os::openTemporaryFile();
  if (file_ < 0 || !os::seekTo(file_, spilled_ * kEntryBytes) ||
      !os::writeAll(file_, reinterpret_cast<const char*>(memory_.data()),
                    memory_.size() * kEntryBytes)) {
    fileUnusable_ = true;
    return;
  }
  spilled_ += memory_.size();
  memory_.clear();
}

bool SpillingLongLines::visit(const std::function<void(const LongLine&)>& visitor) const {
  bool whole = spilled_ == 0 || os::seekTo(file_, 0);
  if (spilled_ > 0 && whole) {
    // Read back in pieces no larger than what memory holds.
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(spilled_, memoryBound_));
    // Not std::make_unique_for_overwrite, which not every standard library has.
    std::unique_ptr<LongLine[]> entries(new LongLine[piece]);
    for (std::uint64_t left = spilled_; left > 0;) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece));
      if (!readFully(file_, reinterpret_cast<char*>(entries.get()), count * kEntryBytes)) {
        whole = false;
        break;
      }
      for (std::size_t i = 0; i < count; ++i) visitor(entries[i]);
      left -= count;
    }
  }
  for (const LongLine& line : memory_) visitor(line);
  return whole;
}

}  // namespace javapage
