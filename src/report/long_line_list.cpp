#include "javapage/long_line_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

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

LongLineList::LongLineList(std::size_t memoryBound)
    : memoryBound_(std::max<std::size_t>(memoryBound, 1)) {}

LongLineList::LongLineList(std::initializer_list<LongLine> lines) {
  for (const LongLine& line : lines) push_back(line);
}

LongLineList::~LongLineList() {
  if (file_ >= 0) os::closeFile(file_);
}

LongLineList::LongLineList(LongLineList&& other) noexcept
    : memoryBound_(other.memoryBound_),
      memory_(std::move(other.memory_)),
      spilled_(std::exchange(other.spilled_, 0)),
      file_(std::exchange(other.file_, -1)),
      fileUnusable_(other.fileUnusable_) {
  other.memory_.clear();
}

LongLineList& LongLineList::operator=(LongLineList&& other) noexcept {
  if (this != &other) {
    if (file_ >= 0) os::closeFile(file_);
    memoryBound_ = other.memoryBound_;
    memory_ = std::move(other.memory_);
    other.memory_.clear();
    spilled_ = std::exchange(other.spilled_, 0);
    file_ = std::exchange(other.file_, -1);
    fileUnusable_ = other.fileUnusable_;
  }
  return *this;
}

void LongLineList::push_back(const LongLine& line) {
  if (memory_.size() >= memoryBound_ && !fileUnusable_) spill();
  memory_.push_back(line);
}

// Appends the entries in memory to the file. Entries the file holds are counted only once
// they are written whole, so a failed write loses none: they stay in memory.
void LongLineList::spill() {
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

LongLine LongLineList::operator[](std::uint64_t index) const {
  if (index >= spilled_) return memory_[static_cast<std::size_t>(index - spilled_)];
  LongLine line;
  if (!os::seekTo(file_, index * kEntryBytes) ||
      !readFully(file_, reinterpret_cast<char*>(&line), kEntryBytes)) {
    return {};
  }
  return line;
}

void LongLineList::forEach(const std::function<void(const LongLine&)>& visit) const {
  if (spilled_ > 0 && os::seekTo(file_, 0)) {
    // Read back in pieces no larger than what memory holds.
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(spilled_, memoryBound_));
    auto entries = std::make_unique_for_overwrite<LongLine[]>(piece);
    for (std::uint64_t left = spilled_; left > 0;) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece));
      if (!readFully(file_, reinterpret_cast<char*>(entries.get()), count * kEntryBytes)) break;
      for (std::size_t i = 0; i < count; ++i) visit(entries[i]);
      left -= count;
    }
  }
  for (const LongLine& line : memory_) visit(line);
}

}  // namespace javapage
