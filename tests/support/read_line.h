// A text buffer read a line at a time, as std::getline reads a stream, or all at once: for tests
// that look at what the buffer's cursor hands out.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_buffer.h"

namespace javapage::testing_support {

// The characters up to the next line feed, which is taken and not kept, or up to the end of
// the text; false, with line empty, when the text had ended before.
inline bool readLine(TextReadBuf& text, std::string& line) {
  line.clear();
  bool any = false;  // an empty line before a line feed is a line too
  for (std::string_view bytes = text.available(); !bytes.empty(); bytes = text.available()) {
    any = true;
    const std::size_t lineFeed = bytes.find('\n');
    if (lineFeed != std::string_view::npos) {
      line.append(bytes.substr(0, lineFeed));
      text.advance(lineFeed + 1);
      return true;
    }
    line.append(bytes);
    text.advance(bytes.size());
  }
  return any;
}

// Everything the cursor hands out from where it is to the text's end.
inline std::string readRest(TextReadBuf& text) {
  std::string rest;
  for (std::string_view bytes = text.available(); !bytes.empty(); bytes = text.available()) {
    rest.append(bytes);
    text.advance(bytes.size());
  }
  return rest;
}

}  // namespace javapage::testing_support
