#include "convert/line_cursor.h"

#include <algorithm>

namespace javapage {

bool SourceReader::refill() {
  std::streamsize n = 0;
  if (!std::streambuf::traits_type::eq_int_type(source_.sgetc(),
                                                std::streambuf::traits_type::eof())) {
    const std::streamsize atHand = std::max<std::streamsize>(source_.in_avail(), 1);
    n = source_.sgetn(block_.get(), std::min(atHand, static_cast<std::streamsize>(blockSize_)));
  }
  char* end = block_.get() + (n > 0 ? n : 0);
  *end = '\n';
  next_ = block_.get();
  end_ = end;
  return n > 0;
}

}  // namespace javapage
