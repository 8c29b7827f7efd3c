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
  fd_ = os::openForWriting(name, created_);
  name_ = name;
  buffer_.attach(fd_);
  failed_ = fd_ < 0;
}

std::optional<std::string> TextOutputFile::reachedName() const {
  if (fd_ < 0) return std::nullopt;
  return os::nameOfOpenFile(fd_, name_);
}

bool TextOutputFile::isSameFileAs(const TextInputFile& source) const {
  return fd_ >= 0 && source.descriptor() >= 0 && os::isSameFile(fd_, source.descriptor());
}

void TextOutputFile::empty() {
  if (fd_ >= 0 && !os::emptyFile(fd_)) failed_ = true;
}

void TextOutputFile::abandon() {
  if (fd_ < 0) return;
  if (created_) os::removeCreatedFile(fd_, name_);
  os::closeFile(fd_);
  fd_ = -1;
  buffer_.attach(-1);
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
