#include "platform/text_file.h"

#include "platform/os.h"

namespace javapage {

TextInputFile::~TextInputFile() { close(); }

void TextInputFile::open(const std::string& name) {
  close();
  fd_ = os::openForReading(name);
  openFailed_ = fd_ < 0;
  buffer_.attach(fd_);
}

void TextInputFile::close() {
  if (fd_ < 0) return;
  os::closeFile(fd_);
  fd_ = -1;
  buffer_.detach();
}

bool TextInputFile::isSameFileAs(const std::string& name) const {
  return fd_ >= 0 && os::isSameFile(fd_, name);
}

TextOutputFile::~TextOutputFile() { close(); }

void TextOutputFile::open(const std::string& name) {
  close();
  fd_ = os::openForWriting(name);
  buffer_.attach(fd_);
  failed_ = fd_ < 0;
}

void TextOutputFile::close() {
  if (fd_ < 0) return;
  buffer_.flush();
  const bool written = !buffer_.failed();
  const bool closed = os::closeFile(fd_);
  fd_ = -1;
  buffer_.attach(-1);
  failed_ = failed_ || !written || !closed;
}

}  // namespace javapage
