// Windows text mode, provided by the program itself on every host: a binary file descriptor
// underneath, the translation in these stream buffers.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <vector>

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

class WriteBehind;

// Writes text: each line feed goes out as a carriage return and a line feed. The translation
// is made as the bytes are put, into the one buffer that is then written as it stands; the
// stream's own put area stays empty, so that single bytes come through overflow and are
// translated too. Each flush makes one write of the bytes put since the one before, and so
// does a buffer that fills up. After a failed write everything further is discarded and every
// flush reports the failure.
class TextWriteBuf : public std::streambuf {
 public:
  // Where the writes are made. A large file is written faster behind: once writeBehindAfter
  // bytes have been written, a second thread makes the writes, the same ones in the same
  // order, while the caller goes on putting the next bytes. Only for a file that nobody reads
  // while it is written: a flush then no longer means that the bytes are out.
  enum class Writes { atOnce, behindWhenLarge };
  // Starting the thread and handing it the buffers costs about as much as a page of a few
  // hundred kilobytes gains: only a page of several megabytes is faster with it.
  static constexpr std::size_t kWriteBehindAfter = std::size_t{1024} * 1024;

  explicit TextWriteBuf(std::size_t bufferSize = kTextBufferSize,
                        std::size_t writeBehindAfter = kWriteBehindAfter);
  ~TextWriteBuf() override;
  TextWriteBuf(const TextWriteBuf&) = delete;
  TextWriteBuf& operator=(const TextWriteBuf&) = delete;

  // Starts writing to fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd, Writes writes = Writes::atOnce);
  // Makes every write still buffered or queued and waits for them. False when any write
  // failed. Written behind, it throws std::bad_alloc when there is no memory left to mark
  // where the last write ends.
  bool finish();
  // True once a write is known to have failed; after finish(), whether any failed.
  bool failed() const;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool endWrite();
  bool makeRoom();
  // Written behind: where the last write marked in buffer_ ends, 0 when none is.
  std::size_t lastWriteEnd() const { return writeEnds_.empty() ? 0 : writeEnds_.back(); }
  void startWritingBehind();

  int fd_ = -1;
  bool failed_ = false;
  bool mayWriteBehind_ = false;
  std::size_t writeBehindAfter_;
  std::size_t writtenAtOnce_ = 0;
  RawBytes buffer_;  // one byte over the size asked for: a line feed's CR LF always fits
  char* next_;       // the first free byte of buffer_
  // Written behind: the bytes of buffer_ that end a write, from its start; the thread has the
  // buffers filled before.
  std::vector<std::size_t> writeEnds_;
  std::unique_ptr<WriteBehind> behind_;
};

}  // namespace javapage
