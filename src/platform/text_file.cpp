#include "platform/text_file.h"

#include "platform/os.h"

namespace javapage {

TextInputFile::TextInputFile() : std::istream(nullptr) { rdbuf(&buffer_); }

TextInputFile::~TextInputFile() { close(); }

void TextInputFile::open(const std::string& name) {
  close();
  readFailed_ = false;
  fd_ = os::openForReading(name);
  buffer_.attach(fd_);
  if (fd_ < 0) {
    setstate(std::ios::failbit);
  } else {
    clear();
  }
}

void TextInputFile::close() {
  if (fd_ < 0) return;
  readFailed_ = readFailed_ || buffer_.failed();
  os::closeFile(fd_);
  fd_ = -1;
  buffer_.attach(-1);
}

bool TextInputFile::isSameFileAs(const std::string& name) const {
  return fd_ >= 0 && os::isSameFile(fd_, name);
}

TextOutputFile::TextOutputFile() : std::ostream(nullptr) { rdbuf(&buffer_); }

TextOutputFile::~TextOutputFile() { close(); }

void TextOutputFile::open(const std::string& name) {
  close();
  fd_ = os::openForWriting(name);
  buffer_.attach(fd_);
  if (fd_ < 0) {
    setstate(std::ios::failbit);
  } else {
    clear();
  }
}

void TextOutputFile::close() {
  if (fd_ < 0) return;
  bool written = buffer_.pubsync() == 0 && !buffer_.failed();
  bool closed = os::closeFile(fd_);
  fd_ = -1;
  buffer_.attach(-1);
  if (!written || !closed) setstate(std::ios::failbit);
}

}  // namespace javapage
