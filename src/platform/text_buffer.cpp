#include "platform/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/os.h"

namespace javapage {

namespace {
constexpr char kCtrlZ = 0x1A;
}

TextReadBuf::TextReadBuf(std::size_t bufferSize) : buffer_(std::max<std::size_t>(bufferSize, 1) + 1) {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

void TextReadBuf::attach(int fd) {
  fd_ = fd;
  ended_ = fd < 0;
  pendingCr_ = false;
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

// Raw bytes are read one place into the buffer and translated towards its start. Only a
// carriage return held over from the previous read can make the text longer than the raw
// bytes, and the spare first place makes room for it.
TextReadBuf::int_type TextReadBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  char* const text = buffer_.data();
  char* out = text;
  while (out == text && !ended_) {
    long n = os::readSome(fd_, text + 1, buffer_.size() - 1);
    if (n <= 0) {
      ended_ = true;
      if (pendingCr_) *out++ = '\r';
      pendingCr_ = false;
      break;
    }
    const char* in = text + 1;
    const char* const end = in + n;
    if (pendingCr_) {
      pendingCr_ = false;
      if (*in != '\n') *out++ = '\r';
    }
    while (in < end) {
      char c = *in++;
      if (c == '\r') {
        if (in == end) {
          pendingCr_ = true;
        } else if (*in != '\n') {
          *out++ = c;
        }
      } else if (c == kCtrlZ) {
        ended_ = true;
        break;
      } else {
        *out++ = c;
      }
    }
  }
  setg(text, text, out);
  return out == text ? traits_type::eof() : traits_type::to_int_type(*text);
}

TextWriteBuf::TextWriteBuf(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1)), translated_(2 * buffer_.size()) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

TextWriteBuf::~TextWriteBuf() { writeOut(); }

void TextWriteBuf::attach(int fd) {
  fd_ = fd;
  failed_ = false;
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool TextWriteBuf::writeOut() {
  const char* in = pbase();
  const char* const end = pptr();
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (in == end || failed_ || fd_ < 0) return !failed_;
  char* out = translated_.data();
  while (in < end) {
    const char* lf = static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(end - in)));
    const char* stop = lf ? lf : end;
    std::memcpy(out, in, static_cast<std::size_t>(stop - in));
    out += stop - in;
    in = stop;
    if (lf) {
      *out++ = '\r';
      *out++ = '\n';
      ++in;
    }
  }
  if (!os::writeAll(fd_, translated_.data(), static_cast<std::size_t>(out - translated_.data()))) {
    failed_ = true;
  }
  return !failed_;
}

TextWriteBuf::int_type TextWriteBuf::overflow(int_type c) {
  if (!writeOut()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize TextWriteBuf::xsputn(const char* data, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    std::streamsize room = epptr() - pptr();
    if (room == 0) {
      if (!writeOut()) return done;
      continue;
    }
    std::streamsize chunk = std::min(room, count - done);
    std::memcpy(pptr(), data + done, static_cast<std::size_t>(chunk));
    pbump(static_cast<int>(chunk));
    done += chunk;
  }
  return done;
}

int TextWriteBuf::sync() { return writeOut() ? 0 : -1; }

}  // namespace javapage
