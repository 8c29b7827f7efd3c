// Where the page's lines go. A writer fills the room it is handed and hands it back: no call
// for every piece it puts.
#pragma once

#include <cstddef>

namespace javapage {

class LineSink {
 public:
  // Bytes after the room's end that may be written and are then lost, so that a writer may
  // copy short pieces with moves of fixed size.
  static constexpr std::size_t kSpare = 64;

  // The free room, from next to end.
  struct Room {
    char* next;
    char* end;
  };

  virtual Room room() = 0;
  // The room is filled up to next: what is held goes on, and fresh room comes back.
  virtual Room writeFullRoom(char* next) = 0;
  // A line ends at next, which holds no line feed: the line end goes after it.
  virtual Room endLine(char* next) = 0;
  // Filled up to next: everything held goes on now.
  virtual Room flush(char* next) = 0;

 protected:
  ~LineSink() = default;
};

}  // namespace javapage
