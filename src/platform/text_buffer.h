// Windows text mode, provided by the program itself on every host: a binary file descriptor
// underneath, the translation in these stream buffers.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

#include "platform/line_sink.h"
#include "platform/raw_bytes.h"
#include "platform/text_blocks.h"

namespace javapage {

inline constexpr std::size_t kTextBufferSize = std::size_t{64} * 1024;

// Reads text: drops a carriage return that directly precedes a line feed, keeps every other
// carriage return, and ends at the first Ctrl-Z (0x1A). A read error ends the text as the
// end of the file does, and failed() then tells it apart from the end. The text can be read as
// a stream or a block at a time, in the buffer it was read into; a file is read one way only.
class TextReadBuf final : public std::streambuf, public TextBlocks {
 public:
  explicit TextReadBuf(std::size_t bufferSize = kTextBufferSize);
  TextReadBuf(const TextReadBuf&) = delete;
  TextReadBuf& operator=(const TextReadBuf&) = delete;

  // Starts reading from fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd);
  bool failed() const { return failed_; }

  Block nextBlock(std::size_t keep) override;

 protected:
  int_type underflow() override;

 private:
  struct Text {
    char* begin;
    char* end;
  };
  // The next piece of text, read into the buffer after its headroom; empty once it has ended.
  Text readText();
  char* raw() const { return buffer_.data() + headroom_ + 1; }

  int fd_ = -1;
  bool ended_ = true;
  bool failed_ = false;
  bool pendingCr_ = false;  // a carriage return whose next byte is not read yet
  std::size_t readSize_;    // grows with the headroom
  // Room before the bytes read, for those a block keeps of the one before: it grows when a
  // block keeps more.
  std::size_t headroom_;
  RawBytes buffer_;                 // headroom, a place for a held-over CR, the bytes read, padding
  const char* blockEnd_ = nullptr;  // of the last block handed out
};

// Writes text: each line feed goes out as a carriage return and a line feed. The translation
// is made as the bytes are put, into the one buffer that is then written as it stands; the
// stream's own put area stays empty, so that single bytes come through overflow and are
// translated too. A writer of lines may fill the buffer in place instead, as a LineSink. After a
// failed write everything further is discarded and every flush reports the failure.
class TextWriteBuf final : public LineSink, public std::streambuf {
 public:
  explicit TextWriteBuf(std::size_t bufferSize = kTextBufferSize);
  ~TextWriteBuf() override;
  TextWriteBuf(const TextWriteBuf&) = delete;
  TextWriteBuf& operator=(const TextWriteBuf&) = delete;

  // Starts writing to fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd);
  bool failed() const { return failed_; }

  // The room ends one byte before the buffer does, so that a line's CR LF always fits after
  // it once the room is full. A line that is filled in place makes the very writes that the
  // same bytes put through the stream make.
  void writeFullRoom() override;
  // CR LF goes in only while two bytes are free; a fuller buffer is written first.
  void newLine() override {
    if (limit_ - next < 2) writeOut();
    next[0] = '\r';
    next[1] = '\n';
    next += 2;
    if (end < next) end = next;
  }
  void endLine() override {
    newLine();
    writeOut();
  }
  void flush() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool writeOut();
  void startRoom();

  int fd_ = -1;
  bool failed_ = false;
  // The capacity, one byte over the size asked for, so that a line feed's CR LF always fits,
  // then LineSink::kSpare bytes that are never written out.
  RawBytes buffer_;
  char* limit_;  // the end of the capacity
};

}  // namespace javapage
