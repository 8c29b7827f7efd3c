// What every page holds around its lines: the head up to "<pre>" and the tail after them.
#pragma once

#include <string>

namespace javapage::testing_support {

// The title and colours the frame shows; whether the lines between carry numbers.
struct Frame {
  std::string title{};
  std::string background = "white";
  std::string text = "black";
  bool lineNumbers = false;
};

std::string pageHead(const Frame& frame);

inline const std::string kPageTail = "\n</pre>\n</body>\n</html>";

// The page as the writer makes it, before text mode: the head, the lines (given without their
// last line feed) and the tail.
std::string framedPage(const Frame& frame, const std::string& lines);

}  // namespace javapage::testing_support
