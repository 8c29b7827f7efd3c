// Windows text mode, provided by the program itself on every host: a binary file descriptor
// underneath, or bytes in memory, and the translation in these buffers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/line_sink.h"
#include "platform/raw_bytes.h"
#include "platform/text_blocks.h"

namespace javapage {

inline constexpr std::size_t kTextBufferSize = std::size_t{64} * 1024;

// Reads text: drops a carriage return that directly precedes a line feed, keeps every other
// carriage return, and ends at the first Ctrl-Z (0x1A). A read error ends the text as the
// end of the file does, and failed() then tells it apart from the end. The text can be read
// through a cursor (what is at hand) or a block at a time, in the buffer it was read into; a
// file is read one way only.
class TextReadBuf final : public TextBlocks {
 public:
  explicit TextReadBuf(std::size_t bufferSize = kTextBufferSize);
  TextReadBuf(const TextReadBuf&) = delete;
  TextReadBuf& operator=(const TextReadBuf&) = delete;

  // Starts reading from fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd);
  // Starts reading bytes in memory, as from a file that holds them, in reads of the buffer's
  // size; the bytes must stay until the text has ended.
  void attach(std::string_view bytes);
  // Ends the text where it is, for a file about to be closed: nothing further is read, and
  // failed() still tells whether a read failed.
  void detach();
  // Ends the text here, without a read: the next block is the bytes it keeps alone, ended.
  void stop() {
    ended_ = true;
    pendingCr_ = false;
  }
  // True when a read has failed since the last attach(): the text then ended early.
  bool failed() const { return failed_; }

  // The text read but not yet taken, after a read when there was none: empty once the text has
  // ended. advance() takes count of its characters.
  std::string_view available() {
    if (next_ == end_) fill();
    return {next_, static_cast<std::size_t>(end_ - next_)};
  }
  void advance(std::size_t count) { next_ += count; }

  Block nextBlock(std::size_t keep) override;

 private:
  struct Text {
    char* begin;
    char* end;
  };
  // The next piece of text, read into the buffer after its keep capacity; empty once it has ended.
  Text readText();
  // Reads the next piece for the cursor; false once the text has ended.
  bool fill();
  // At most size raw bytes, from the file or the memory: the count, 0 at the end, -1 on an error.
  long readRaw(char* data, std::size_t size);
  char* raw() const { return buffer_.data() + keepCapacity_ + 1; }

  int fd_ = -1;
  const char* memory_ = nullptr;  // the bytes not yet read, when reading memory
  std::size_t memoryLeft_ = 0;
  bool inMemory_ = false;
  bool ended_ = true;
  bool failed_ = false;
  bool pendingCr_ = false;  // a carriage return whose next byte is not read yet
  std::size_t readSize_;    // grows with the keep capacity
  // The space before the bytes read, for those a block keeps of the one before: it grows when a
  // block keeps more.
  std::size_t keepCapacity_;
  RawBytes buffer_;  // keep capacity, a place for a held-over CR, the bytes read, padding
  const char* blockEnd_ = nullptr;  // of the last block handed out
  const char* next_ = nullptr;      // the cursor: the first character not yet taken
  const char* end_ = nullptr;       // the end of the text read for it
};

// Writes text: each line feed goes out as a carriage return and a line feed. The translation
// is made as the bytes are put, into the one buffer that is then written as it stands. A writer
// of lines may fill the buffer in place instead, as a LineSink. Its end is a descriptor, a
// string that each write is appended to, or a string that is itself the buffer, filled in place
// and grown, with no write at all. After a failed write everything further is discarded and
// failed() tells it. Attached to nothing, it discards what it is given at every flush.
class TextWriteBuf final : public LineSink {
 public:
  explicit TextWriteBuf(std::size_t bufferSize = kTextBufferSize);
  ~TextWriteBuf();
  TextWriteBuf(const TextWriteBuf&) = delete;
  TextWriteBuf& operator=(const TextWriteBuf&) = delete;

  // Starts writing to fd; the buffer does not own it. Clears an earlier failure.
  void attach(int fd);
  // Starts appending to memory instead, each write as the file's would be.
  void attach(std::string& memory);
  // Starts filling memory itself, from its start, in a buffer of at least size bytes (more when
  // memory holds more already) that doubles when it is full: what is written stays where it was
  // put, and nothing goes on before detach().
  void fillInPlace(std::string& memory, std::size_t size);
  // Writes out what the buffer holds and attaches to nothing; memory filled in place is cut to
  // the bytes written.
  void detach();
  bool failed() const { return failed_; }

  // Copies text into the buffer, each line feed as CR LF, and writes the buffer whenever it
  // is full.
  void write(std::string_view text);

  // Writes out what the buffer holds.
  void flush();

  // The span ends one byte before the capacity does, so that a line's CR LF always fits after
  // it once the span is full. A line that is filled in place makes the very writes that the
  // same bytes put through write() make.
  Span span() override { return {next_, end_}; }
  Span flush(char* filled, Flush what) override {
    next_ = filled;
    if (what == Flush::lineEnd) [[likely]] {
      newLine();
      writeOut();
    } else if (what == Flush::lineFeed) {
      newLine();
    } else {
      writeOut();
    }
    return {next_, end_};
  }

 private:
  // CR LF goes in only while two bytes are free; a fuller buffer is written first.
  // The cursor and the span's end move before the bytes are stored, which might alias them.
  void newLine() {
    if (limit_ - next_ < 2) writeOut();
    char* const at = next_;
    next_ = at + 2;
    if (end_ < next_) end_ = next_;
    at[0] = '\r';
    at[1] = '\n';
  }
  // Hands on what the buffer holds, and starts it empty again; filled in place, only makes room
  // once the buffer is full.
  void writeOut();
  [[gnu::noinline]] void appendToMemory(const char* data, std::size_t size);
  [[gnu::noinline]] void growInPlace();
  // The buffer's own bytes, empty, and the span over them.
  void useOwnBuffer();
  void startSpan();

  int fd_ = -1;
  std::string* memory_ = nullptr;
  bool inPlace_ = false;  // memory is the buffer
  bool failed_ = false;
  // The capacity, one byte over the size asked for, so that a line feed's CR LF always fits,
  // then LineSink::kSpare bytes that are never written out; or the same in memory filled in
  // place.
  RawBytes buffer_;
  char* begin_;           // the start of the capacity
  char* limit_;           // the end of the capacity
  char* next_ = nullptr;  // the cursor: the first byte not yet filled
  char* end_ = nullptr;   // the end of the span a line is filled in
};

}  // namespace javapage
