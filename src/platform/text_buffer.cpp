#include "platform/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/os.h"

namespace javapage {

namespace {
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kFirstKeepCapacity = 256;
}  // namespace

TextReadBuf::TextReadBuf(std::size_t bufferSize)
    : readSize_(std::max<std::size_t>(bufferSize, 1)),
      keepCapacity_(kFirstKeepCapacity),
      buffer_(keepCapacity_ + 1 + readSize_ + kPadding) {}

void TextReadBuf::attach(int fd) {
  fd_ = fd;
  inMemory_ = false;
  ended_ = fd < 0;
  failed_ = false;
  pendingCr_ = false;
  blockEnd_ = nullptr;
  next_ = end_ = nullptr;
}

void TextReadBuf::attach(std::string_view bytes) {
  attach(-1);
  inMemory_ = true;
  memory_ = bytes.data();
  memoryLeft_ = bytes.size();
  ended_ = false;
}

void TextReadBuf::detach() {
  const bool failed = failed_;
  attach(-1);
  failed_ = failed;
}

long TextReadBuf::readRaw(char* data, std::size_t size) {
  if (!inMemory_) return os::readSome(fd_, data, size);
  const std::size_t count = std::min(size, memoryLeft_);
  if (count > 0) std::memcpy(data, memory_, count);
  memory_ += count;
  memoryLeft_ -= count;
  return static_cast<long>(count);
}

// Raw bytes are read one place after the keep capacity. Only a carriage return held over from the
// previous read can make the text longer than the raw bytes, and the spare place before them
// holds it. Text without carriage returns is used where it was read, without a copy.
TextReadBuf::Text TextReadBuf::readText() {
  char* const raw = this->raw();
  char* begin = raw;
  char* out = raw;
  while (begin == out && !ended_) {
    long n = readRaw(raw, readSize_);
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
  return {begin, out};
}

bool TextReadBuf::fill() {
  const Text text = readText();
  next_ = text.begin;
  end_ = text.end;
  return next_ != end_;
}

// The kept bytes wait at the buffer's start while the next bytes are read, then move to just
// before them. Both moves are mostly of a few bytes: a token that the block's end cut off.
// A longer one, a word that may be a key, grows the buffer; reads then grow with it, so that a
// word kept over many blocks is moved and classified again a few times its length in all, not
// once for every read.
TextBlocks::Block TextReadBuf::nextBlock(std::size_t keep) {
  const char* kept = blockEnd_ ? blockEnd_ - keep : buffer_.data();
  if (keep > keepCapacity_) {
    const std::size_t capacity = std::max(keep, 2 * keepCapacity_);
    const std::size_t readSize = std::max(readSize_, capacity);
    RawBytes larger(capacity + 1 + readSize + kPadding);
    std::memcpy(larger.data(), kept, keep);
    buffer_ = std::move(larger);
    keepCapacity_ = capacity;
    readSize_ = readSize;
  } else if (keep > 0) {
    std::memmove(buffer_.data(), kept, keep);
  }
  next_ = end_ = nullptr;  // a file read in blocks is not read through the cursor as well
  Text text = readText();
  char* begin = buffer_.data();
  if (text.begin == text.end) {
    blockEnd_ = begin + keep;
    std::memset(begin + keep, 0, kPadding);
    return {begin, begin + keep, true};
  }
  if (keep > 0) std::memmove(text.begin - keep, begin, keep);
  std::memset(text.end, 0, kPadding);  // defined bytes for the readers that load past the end
  blockEnd_ = text.end;
  return {text.begin - keep, text.end, false};
}

TextWriteBuf::TextWriteBuf(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1) + 1 + kSpare) {
  useOwnBuffer();
}

// Memory filled in place wants no more room once nothing more is written: growing it here could
// only fail again when it is gone out of memory, out of a destructor, and end the program.
TextWriteBuf::~TextWriteBuf() {
  if (!inPlace_) writeOut();
}

void TextWriteBuf::useOwnBuffer() {
  begin_ = buffer_.data();
  limit_ = begin_ + buffer_.size() - kSpare;
  inPlace_ = false;
  startSpan();
}

void TextWriteBuf::attach(int fd) {
  fd_ = fd;
  memory_ = nullptr;
  failed_ = false;
  useOwnBuffer();
}

void TextWriteBuf::attach(std::string& memory) {
  attach(-1);
  memory_ = &memory;
}

void TextWriteBuf::fillInPlace(std::string& memory, std::size_t size) {
  attach(-1);
  memory_ = &memory;
  inPlace_ = true;
  memory.assign(std::max<std::size_t>(size, 2) + 1 + kSpare, '\0');
  begin_ = memory.data();
  limit_ = begin_ + memory.size() - kSpare;
  startSpan();
}

void TextWriteBuf::detach() {
  if (inPlace_) {
    memory_->resize(static_cast<std::size_t>(next_ - begin_));
    memory_ = nullptr;
  }
  attach(-1);
}

// The span ends one byte before the capacity, so that a line's CR LF always fits after it.
void TextWriteBuf::startSpan() {
  next_ = begin_;
  end_ = limit_ - 1;
}

void TextWriteBuf::writeOut() {
  if (inPlace_) {
    // The span is full when at most the byte kept for a line end is left.
    if (limit_ - next_ < 2) growInPlace();
    return;
  }
  const std::size_t size = static_cast<std::size_t>(next_ - begin_);
  startSpan();
  if (size == 0 || failed_) return;
  if (fd_ >= 0) {
    if (!os::writeAll(fd_, begin_, size)) failed_ = true;
  } else if (memory_ != nullptr) {
    appendToMemory(begin_, size);
  }
}

// The bytes written stay; the capacity doubles behind them.
void TextWriteBuf::growInPlace() {
  const auto written = static_cast<std::size_t>(next_ - begin_);
  memory_->resize(2 * memory_->size());
  begin_ = memory_->data();
  limit_ = begin_ + memory_->size() - kSpare;
  next_ = begin_ + written;
  end_ = limit_ - 1;
}

// Out of the way of the writes of every page line.
void TextWriteBuf::appendToMemory(const char* data, std::size_t size) {
  memory_->append(data, size);
}

// Copies the bytes into the buffer up to each line feed, which becomes CR LF there: the
// console's text. The page is filled in place.
void TextWriteBuf::write(std::string_view text) {
  const char* in = text.data();
  const char* const stop = in + text.size();
  while (in < stop && !failed_) {
    auto free = static_cast<std::size_t>(limit_ - next_);
    if (free < 2) {
      writeOut();
      continue;
    }
    // Any free - 1 bytes fit, the last of them a line feed or not.
    std::size_t size = std::min(static_cast<std::size_t>(stop - in), free - 1);
    const char* lf = static_cast<const char*>(std::memchr(in, '\n', size));
    std::size_t plain = lf ? static_cast<std::size_t>(lf - in) : size;
    std::memcpy(next_, in, plain);
    next_ += plain;
    in += plain;
    if (lf) {
      newLine();  // the two bytes it needs are free
      ++in;
    }
  }
}

void TextWriteBuf::flush() { writeOut(); }

}  // namespace javapage
