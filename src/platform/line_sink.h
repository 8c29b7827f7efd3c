// Where the page's lines go. A writer fills the room the sink holds out and moves its next
// over what it has filled: no call for every piece it puts, only when the room is full and
// when a line ends.
#pragma once

#include <cstddef>

namespace javapage {

class LineSink {
 public:
  // Bytes after end that may be written and are then lost, so that a writer may copy short
  // pieces with moves of fixed size.
  static constexpr std::size_t kSpare = 64;

  // The free room: from next to end, with next never past end.
  char* next = nullptr;
  char* end = nullptr;

  // The room is filled up to next: what is held goes on, and fresh room comes.
  virtual void writeFullRoom() = 0;
  // A line feed at next, inside markup: the line end goes in, and nothing goes on yet.
  virtual void newLine() = 0;
  // A page line ends at next: the line end goes in, and everything held goes on, with one
  // write when it fits the room.
  virtual void endLine() = 0;
  // Everything held goes on now.
  virtual void flush() = 0;

 protected:
  ~LineSink() = default;
};

}  // namespace javapage
