#include "support/page_frame.h"

namespace javapage::testing_support {

std::string pageHead(const Frame& frame) {
  return "<html>\n<head>\n<title>" + frame.title + "</title>\n</head>\n<body bgcolor = \"" +
         frame.background + "\" text = \"" + frame.text + "\">\n<pre>";
}

std::string framedPage(const Frame& frame, const std::string& lines) {
  return pageHead(frame) + lines + (lines.empty() ? "" : "\n") + kPageTail;
}

}  // namespace javapage::testing_support
