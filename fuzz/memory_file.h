// A file held in memory, so that the fuzz targets read and write through the program's own
// text layer on a real file descriptor, as the program does.
#pragma once

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace javapage::fuzzing {

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("javapage-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) fail("memfd_create");
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }

  // Holds exactly bytes afterwards, read from the start.
  void reset(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) fail("ftruncate");
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) fail("write");
      done += static_cast<std::size_t>(n);
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) fail("lseek");
  }

  std::string contents() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail("fstat");
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) fail("pread");
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  }

 private:
  [[noreturn]] static void fail(const char* what) {
    std::perror(what);
    std::abort();
  }

  int fd_;
};

// Stops the run with a message when a property does not hold: libFuzzer keeps the input.
[[noreturn]] inline void propertyFailed(const char* property, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
  std::abort();
}

}  // namespace javapage::fuzzing

#define FUZZ_CHECK(condition)         \
  ((condition) ? static_cast<void>(0) \
               : ::javapage::fuzzing::propertyFailed(#condition, __FILE__, __LINE__))
