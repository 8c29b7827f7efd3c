#include "platform/page_in_memory.h"

#include <algorithm>
#include <utility>

namespace javapage {

PageInMemory::PageInMemory(std::size_t size)
    : bytes_(std::max<std::size_t>(size, 2) + kSpare, '\0') {
  place(0);
}

void PageInMemory::place(std::size_t written) {
  next_ = bytes_.data() + written;
  end_ = bytes_.data() + bytes_.size() - kSpare;
}

void PageInMemory::grow() {
  const auto written = static_cast<std::size_t>(next_ - bytes_.data());
  bytes_.resize(2 * bytes_.size());
  place(written);
}

std::string PageInMemory::take() {
  bytes_.resize(static_cast<std::size_t>(next_ - bytes_.data()));
  next_ = nullptr;
  end_ = nullptr;
  return std::move(bytes_);
}

}  // namespace javapage
