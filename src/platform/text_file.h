// File streams in text mode, like std::ifstream and std::ofstream but with the program's own
// text layer underneath, so they behave the same on every host.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "platform/text_buffer.h"

namespace javapage {

class TextInputFile : public std::istream {
 public:
  TextInputFile();
  ~TextInputFile() override;

  // Sets failbit when the file cannot be opened; a directory cannot.
  void open(const std::string& name);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  // True when a read has failed since the file was opened, also after it has been closed:
  // the text then ended early. The stream's own state does not tell it, since a failed read
  // looks like the end of the file there.
  bool readFailed() const { return readFailed_ || buffer_.failed(); }

  // True when name denotes this open file, under whatever spelling or link.
  bool isSameFileAs(const std::string& name) const;

  // The text, a block at a time, for a reader that does not read it as a stream.
  TextBlocks& blocks() { return buffer_; }

 private:
  TextReadBuf buffer_;
  int fd_ = -1;
  bool readFailed_ = false;
};

class TextOutputFile : public std::ostream {
 public:
  TextOutputFile();
  ~TextOutputFile() override;

  // Creates the file or empties it; sets failbit when that cannot be done.
  void open(const std::string& name);
  bool isOpen() const { return fd_ >= 0; }
  // Writes out what is buffered; sets failbit when that or the close fails, so that fail()
  // still tells afterwards whether the whole file was written.
  void close();

  // The file's buffer, for a writer that fills it a line at a time instead of through the
  // stream.
  LineSink& lines() { return buffer_; }

 private:
  TextWriteBuf buffer_;
  int fd_ = -1;
};

}  // namespace javapage
