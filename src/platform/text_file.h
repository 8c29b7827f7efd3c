// Files in text mode, with the program's own text layer over their descriptors, so they behave
// the same on every host.
#pragma once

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

  // The text, through the buffer's cursor or a block at a time.
  TextReadBuf& text() { return buffer_; }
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

  // Creates the file or empties it.
  void open(const std::string& name);
  bool isOpen() const { return fd_ >= 0; }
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
};

}  // namespace javapage
