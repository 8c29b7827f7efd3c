// The program's text mode on bytes held in memory: a source read a block at a time and a page
// written line by line as the text layer reads and writes files, with no file underneath.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/line_sink.h"
#include "platform/raw_bytes.h"
#include "platform/text_blocks.h"
#include "platform/text_buffer.h"

namespace javapage {

// The text of bytes, as TextReadBuf reads it from a file that holds them: a carriage return
// directly before a line feed dropped, every other kept, the text ended at the first Ctrl-Z.
// The bytes are not copied as a whole: each block translates up to blockSize of them into a
// buffer of its own. They must outlive the reader.
class MemoryTextBlocks final : public TextBlocks {
 public:
  explicit MemoryTextBlocks(std::string_view bytes, std::size_t blockSize = kTextBufferSize);

  Block nextBlock(std::size_t keep) override;

 private:
  // Translates the next bytes to at most blockSize_ bytes of text at out; returns their end.
  char* translate(char* out);

  std::string_view bytes_;  // up to the first Ctrl-Z
  std::size_t read_ = 0;    // of bytes_, translated so far
  std::size_t blockSize_;   // grows with the headroom
  std::size_t headroom_;    // room before a block's new text, for the bytes it keeps
  RawBytes buffer_;         // headroom, text, padding
  const char* blockEnd_ = nullptr;
};

// The whole text of bytes, as MemoryTextBlocks gives it.
std::string textOfBytes(std::string_view bytes);

// A page in memory as TextWriteBuf writes it to a file: each line end CR LF.
class MemoryLineSink final : public LineSink {
 public:
  explicit MemoryLineSink(std::size_t roomSize = kTextBufferSize);

  void writeFullRoom() override { grow(); }
  void newLine() override {
    if (end - next < 2) grow();
    next[0] = '\r';
    next[1] = '\n';
    next += 2;
  }
  void endLine() override { newLine(); }
  void flush() override {}

  // The bytes written, taken once, when the page is done: the sink takes no more.
  std::string take();

 private:
  // Doubles the room, keeping what is written.
  void grow();
  void place(std::size_t written);

  std::string bytes_;  // what is written, then the room, then LineSink::kSpare
};

}  // namespace javapage
