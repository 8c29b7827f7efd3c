#include "platform/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/os.h"

namespace javapage {

namespace {
constexpr char kCtrlZ = 0x1A;
}

TextReadBuf::TextReadBuf(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1) + 1) {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

void TextReadBuf::attach(int fd) {
  fd_ = fd;
  ended_ = fd < 0;
  failed_ = false;
  pendingCr_ = false;
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

// Raw bytes are read one place into the buffer. Only a carriage return held over from the
// previous read can make the text longer than the raw bytes, and the spare first place makes
// room for it. Text without carriage returns is used where it was read, without a copy.
TextReadBuf::int_type TextReadBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  char* const raw = buffer_.data() + 1;
  char* begin = raw;
  char* out = raw;
  while (begin == out && !ended_) {
    long n = os::readSome(fd_, raw, buffer_.size() - 1);
    begin = raw;
    out = raw;
    if (n <= 0) {
      ended_ = true;
      failed_ = n < 0;
      if (pendingCr_) *--begin = '\r';
      pendingCr_ = false;
      break;
    }
    char* end = raw + n;
    if (char* ctrlZ = static_cast<char*>(std::memchr(raw, kCtrlZ, static_cast<std::size_t>(n)))) {
      end = ctrlZ;  // nothing after the first Ctrl-Z is text
      ended_ = true;
    }
    if (pendingCr_) {
      pendingCr_ = false;
      if (raw == end || *raw != '\n') *--begin = '\r';
    }
    // Drop every carriage return directly followed by a line feed, moving the bytes between
    // them down over the dropped ones. One that ends the bytes read waits for the next read,
    // unless a Ctrl-Z follows it.
    const char* in = raw;
    for (;;) {
      const char* cr =
          static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
      const char* stop = cr ? cr : end;
      if (out != in) std::memmove(out, in, static_cast<std::size_t>(stop - in));
      out += stop - in;
      if (!cr) break;
      in = cr + 1;
      if (in == end) {
        if (ended_) {
          *out++ = '\r';
        } else {
          pendingCr_ = true;
        }
        break;
      }
      if (*in != '\n') *out++ = '\r';
    }
  }
  setg(begin, begin, out);
  return begin == out ? traits_type::eof() : traits_type::to_int_type(*begin);
}

TextWriteBuf::TextWriteBuf(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1) + 1), next_(buffer_.data()) {}

TextWriteBuf::~TextWriteBuf() { writeOut(); }

void TextWriteBuf::attach(int fd) {
  fd_ = fd;
  failed_ = false;
  next_ = buffer_.data();
}

bool TextWriteBuf::writeOut() {
  char* const begin = buffer_.data();
  const std::size_t size = static_cast<std::size_t>(next_ - begin);
  next_ = begin;
  if (size == 0 || failed_ || fd_ < 0) return !failed_;
  if (!os::writeAll(fd_, begin, size)) failed_ = true;
  return !failed_;
}

TextWriteBuf::int_type TextWriteBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return writeOut() ? traits_type::not_eof(c) : c;
  char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

// Copies the bytes into the buffer up to each line feed, which becomes CR LF there: the
// console's text, and the page's head and foot. The page's lines are put in place.
std::streamsize TextWriteBuf::xsputn(const char* data, std::streamsize count) {
  const char* in = data;
  const char* const end = data + count;
  char* const limit = buffer_.data() + buffer_.size();
  while (in < end) {
    auto room = static_cast<std::size_t>(limit - next_);
    if (room < 2) {
      if (!writeOut()) return in - data;
      continue;
    }
    // Any room - 1 bytes fit, the last of them a line feed or not.
    std::size_t size = std::min(static_cast<std::size_t>(end - in), room - 1);
    const char* lf = static_cast<const char*>(std::memchr(in, '\n', size));
    std::size_t plain = lf ? static_cast<std::size_t>(lf - in) : size;
    std::memcpy(next_, in, plain);
    next_ += plain;
    in += plain;
    if (lf) {
      endLine(next_);  // the two bytes it needs are free
      ++in;
    }
  }
  return count;
}

int TextWriteBuf::sync() { return writeOut() ? 0 : -1; }

// As in xsputn, a full buffer is written, so that a line makes the same writes however it was
// put.
TextWriteBuf::Room TextWriteBuf::writeFullRoom(char* next) {
  next_ = next;
  writeOut();
  return room();
}

}  // namespace javapage
