// The three console streams, in the program's own text mode, over the process's standard
// descriptors or over memory.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_buffer.h"

namespace javapage {

// An integer written as a number: a char is a character, and a bool is no number.
template <class T>
concept DecimalNumber = std::integral<T> && !std::same_as<T, char> && !std::same_as<T, bool>;

// Standard output or standard error: text in text mode, numbers in plain decimal. One that is
// tied to another flushes that one before every write; an unbuffered one flushes itself after
// every write. A failed write is not reported: what follows is discarded.
class ConsoleOutput {
 public:
  ConsoleOutput(std::size_t bufferSize, ConsoleOutput* tiedTo, bool unbuffered)
      : buffer_(bufferSize), tiedTo_(tiedTo), unbuffered_(unbuffered) {}

  ConsoleOutput& operator<<(std::string_view text);
  ConsoleOutput& operator<<(char c) { return *this << std::string_view(&c, 1); }
  template <DecimalNumber Number>
  ConsoleOutput& operator<<(Number number) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
  }
  void flush() { buffer_.flush(); }

  TextWriteBuf& buffer() { return buffer_; }

 private:
  TextWriteBuf buffer_;
  ConsoleOutput* tiedTo_;
  bool unbuffered_;
};

// Standard input, tied to standard output: that is flushed before every read.
class ConsoleInput {
 public:
  explicit ConsoleInput(ConsoleOutput& tiedTo, std::size_t bufferSize = kTextBufferSize)
      : buffer_(bufferSize), tiedTo_(tiedTo) {}

  // What readWord found.
  enum class Word {
    read,     // a word, whole
    none,     // input ended before a word: word is unchanged
    tooLong,  // more than maxSize bytes came before the word's end: word holds the first ones
  };
  // One word, as formatted extraction reads one: white space skipped, then everything up to
  // the next white space, which is left unread, or to the end of input. Reading stops as soon
  // as the word is longer than maxSize bytes, so endless input takes bounded memory.
  Word readWord(std::string& word, std::size_t maxSize = SIZE_MAX);

  TextReadBuf& buffer() { return buffer_; }
  // Flushes the output this input is tied to.
  void flushTied() { tiedTo_.flush(); }

 private:
  TextReadBuf buffer_;
  ConsoleOutput& tiedTo_;
};

// Standard input and standard error are tied to standard output, so output is flushed before
// every read and before every error line; standard error is unbuffered.
class Console {
 public:
  // Over the three descriptors, which the console does not own.
  Console(int inFd, int outFd, int errFd);
  // Over memory: reads input, and appends what standard output writes to outText and what
  // standard error writes to errText, which may be the same string; each line feed is CR LF
  // there too. All three must stay while the console is used.
  Console(std::string_view input, std::string& outText, std::string& errText);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  ConsoleOutput out;
  ConsoleOutput err;
  ConsoleInput in;
};

// The process's console. Created on first use; what is still buffered is written out when
// the process ends, through a return from main or through std::exit.
Console& systemConsole();

// What is discarded after the last word a prompt reads, and at the pause: the rest of one line,
// but never more than this many characters of it, so a long line cannot keep the program reading.
inline constexpr std::size_t kMaxDiscarded = 100;

// Discards input up to and including a line feed, at most kMaxDiscarded characters, or until
// input ends, and returns as soon as one of them is reached, without reading on.
void discardRestOfLine(ConsoleInput& in);

// The pause before the program ends, so a console window opened for it stays readable: prompts,
// then discards input up to and including a line feed, at most kMaxDiscarded characters, or
// until input ends. Returns at once on a closed input.
void waitForEnter(Console& console);

}  // namespace javapage
