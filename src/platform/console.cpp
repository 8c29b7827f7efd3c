#include "platform/console.h"

#include <algorithm>

#include "platform/os.h"
#include "platform/white_space.h"

namespace javapage {

namespace {

constexpr std::size_t kErrorBufferSize = 256;

}  // namespace

ConsoleOutput& ConsoleOutput::operator<<(std::string_view text) {
  // A failed stream leaves the stream it is tied to as it is.
  if (tiedTo_ != nullptr && !buffer_.failed()) tiedTo_->flush();
  buffer_.write(text);
  if (unbuffered_) buffer_.flush();
  return *this;
}

ConsoleInput::Word ConsoleInput::readWord(std::string& word, std::size_t maxSize) {
  flushTied();
  for (;;) {
    const std::string_view text = buffer_.available();
    if (text.empty()) return Word::none;
    const auto space = std::find_if_not(text.begin(), text.end(), isSpace);
    buffer_.advance(static_cast<std::size_t>(space - text.begin()));
    if (space != text.end()) break;
  }
  word.clear();
  for (;;) {
    const std::string_view text = buffer_.available();
    const auto space = std::find_if(text.begin(), text.end(), isSpace);
    const auto size = static_cast<std::size_t>(space - text.begin());
    if (size > maxSize - word.size()) {
      const std::size_t taken = maxSize - word.size() + 1;
      word.append(text.substr(0, taken));
      buffer_.advance(taken);
      return Word::tooLong;
    }
    word.append(text.substr(0, size));
    buffer_.advance(size);
    // Input that has ended, or white space, ends the word.
    if (text.empty() || space != text.end()) return Word::read;
  }
}

Console::Console(int inFd, int outFd, int errFd)
    : out(kTextBufferSize, nullptr, false), err(kErrorBufferSize, &out, true), in(out) {
  in.buffer().attach(inFd);
  out.buffer().attach(outFd);
  err.buffer().attach(errFd);
}

Console::Console(std::string_view input, std::string& outText, std::string& errText)
    : out(kTextBufferSize, nullptr, false), err(kErrorBufferSize, &out, true), in(out) {
  in.buffer().attach(input);
  out.buffer().attach(outText);
  err.buffer().attach(errText);
}

Console& systemConsole() {
  // The console calls are set up before the buffers use the descriptors.
  static Console console = [] {
    os::setUpConsole();
    return Console(0, 1, 2);
  }();
  return console;
}

void discardRestOfLine(ConsoleInput& in) {
  in.flushTied();
  TextReadBuf& input = in.buffer();
  for (std::size_t discarded = 0; discarded < kMaxDiscarded;) {
    const std::string_view text = input.available();
    if (text.empty()) return;
    const std::string_view some = text.substr(0, kMaxDiscarded - discarded);
    const std::size_t lineFeed = some.find('\n');
    if (lineFeed != std::string_view::npos) {
      input.advance(lineFeed + 1);
      return;
    }
    input.advance(some.size());
    discarded += some.size();
  }
}

void waitForEnter(Console& console) {
  console.out << "Press Enter to exit program...";
  discardRestOfLine(console.in);  // which shows the prompt first
}

}  // namespace javapage
