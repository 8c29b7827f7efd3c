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
    const char* lf =
        static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(end - in)));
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
  // The page is written in short pieces that nearly always fit: one copy, no loop.
  if (count <= epptr() - pptr()) {
    std::memcpy(pptr(), data, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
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
