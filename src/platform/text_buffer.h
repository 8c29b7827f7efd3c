// Windows text mode, provided by the program itself on every host: a binary file descriptor
// underneath, the translation in these stream buffers.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

#include "platform/raw_bytes.h"

namespace javapage {

inline constexpr std::size_t kTextBufferSize = std::size_t{64} * 1024;

// Reads text: drops a carriage return that directly precedes a line feed, keeps every other
// carriage return, and ends at the first Ctrl-Z (0x1A). A read error ends the text as the
// end of the file does, and failed() then tells it apart from the end.
class TextReadBuf : public std::streambuf {
 public:
  explicit TextReadBuf(std::size_t bufferSize = kTextBufferSize);
  TextReadBuf(const TextReadBuf&) = delete;
  TextReadBuf& operator=(const TextReadBuf&) = delete;

  // Starts reading from fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd);
  bool failed() const { return failed_; }

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  bool ended_ = true;
  bool failed_ = false;
  bool pendingCr_ = false;  // a carriage return whose next byte is not read yet
  RawBytes buffer_;
};

// Writes text: each line feed goes out as a carriage return and a line feed. The translation
// is made as the bytes are put, into the one buffer that is then written as it stands; the
// stream's own put area stays empty, so that single bytes come through overflow and are
// translated too. After a failed write everything further is discarded and every flush
// reports the failure.
class TextWriteBuf : public std::streambuf {
 public:
  explicit TextWriteBuf(std::size_t bufferSize = kTextBufferSize);
  ~TextWriteBuf() override;
  TextWriteBuf(const TextWriteBuf&) = delete;
  TextWriteBuf& operator=(const TextWriteBuf&) = delete;

  // Starts writing to fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd);
  bool failed() const { return failed_; }

  // Lines put in place, for a writer that assembles each line where it is then written: it
  // fills the free room with the line's bytes, none of them a line feed, and ends the line,
  // which puts CR LF after them. The writes are those of the same bytes put through the
  // stream. The free room: from the first free byte to the end of what may be filled.
  struct Room {
    char* next;
    char* end;
  };
  Room room() { return {next_, buffer_.data() + buffer_.size() - 1}; }
  // The room is full up to next: everything buffered is written, and the room starts anew.
  Room writeFullRoom(char* next);
  // The line ends before next: CR LF goes after it, to be written at the flush. It goes in
  // only while two bytes are free; a fuller buffer is written first.
  void endLine(char* next) {
    next_ = next;
    if (buffer_.data() + buffer_.size() - next_ < 2) writeOut();
    *next_++ = '\r';
    *next_++ = '\n';
  }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool writeOut();

  int fd_ = -1;
  bool failed_ = false;
  RawBytes buffer_;  // one byte over the size asked for: a line feed's CR LF always fits
  char* next_;       // the first free byte of buffer_
};

}  // namespace javapage
