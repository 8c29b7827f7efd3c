// Files in text mode, with the program's own text layer over their descriptors, so they behave
// the same on every host.
#pragma once

#include <optional>
#include <string>

#include "platform/text_buffer.h"

namespace javapage {

class TextInputFile {
 public:
  TextInputFile() = default;
  ~TextInputFile();
  TextInputFile(const TextInputFile&) = delete;
  TextInputFile& operator=(const TextInputFile&) = delete;

  // A directory cannot be opened; fail() tells whether the file could.
  void open(const std::string& name);
  bool isOpen() const { return fd_ >= 0; }
  bool fail() const { return openFailed_; }
  void close();

  // True when a read has failed since the file was opened, also after it has been closed:
  // the text then ended early, where the reader saw only its end.
  bool readFailed() const { return buffer_.failed(); }

  // True when name denotes this open file, under whatever spelling or link.
  bool isSameFileAs(const std::string& name) const;
  int descriptor() const { return fd_; }

  // The text, through the buffer's cursor or a block at a time.
  TextReadBuf& text() { return buffer_; }
  // Ends the text where it is: the rest of the file is not read.
  void stopReading() { buffer_.stop(); }
  TextBlocks& blocks() { return buffer_; }

 private:
  TextReadBuf buffer_;
  int fd_ = -1;
  bool openFailed_ = false;
};

class TextOutputFile {
 public:
  TextOutputFile() = default;
  ~TextOutputFile();
  TextOutputFile(const TextOutputFile&) = delete;
  TextOutputFile& operator=(const TextOutputFile&) = delete;

  // Opens the file, or creates it, and does not empty it yet: what the open reached is checked
  // first, and only then emptied or abandoned.
  void open(const std::string& name);
  bool isOpen() const { return fd_ >= 0; }
  // The name of the file the open reached, every link followed; empty for a pipe or a device;
  // nothing when the system cannot tell.
  std::optional<std::string> reachedName() const;
  // True when the open reached the file open as source.
  bool isSameFileAs(const TextInputFile& source) const;
  // Empties the file, which writing then fills from its start; fail() tells whether it could.
  void empty();
  // Closes the file unwritten and, when the open created it, removes it again.
  void abandon();
  // Writes out what is buffered and closes the file.
  void close();
  // True when the file could not be opened, or a write or the close failed: also after the
  // close, it tells whether the whole file was written.
  bool fail() const { return failed_ || buffer_.failed(); }

  // The file's buffer, for a writer that fills it a line at a time.
  LineSink& lines() { return buffer_; }

 private:
  TextWriteBuf buffer_;
  int fd_ = -1;
  bool failed_ = false;
  bool created_ = false;
  std::string name_;
};

}  // namespace javapage
