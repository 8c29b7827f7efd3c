// A buffer of bytes that is not cleared when it is made.
#pragma once

#include <cstddef>
#include <memory>

namespace javapage {

// A fixed number of bytes that are not cleared when they are made. The operating system gives
// a page of memory only when it is first written, so the part of a buffer never used costs nothing;
// a std::vector would clear, and so touch, all of it.
class RawBytes {
 public:
  explicit RawBytes(std::size_t size)
      : bytes_(new char[size]), size_(size) {}  // default-initialised: not cleared
  char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

}  // namespace javapage
