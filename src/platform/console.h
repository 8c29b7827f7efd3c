// The three console streams, in the program's own text mode.
#pragma once

#include <ios>
#include <istream>
#include <ostream>

namespace javapage {

// Standard input and standard error are tied to standard output, so output is flushed before
// every read and before every error line; standard error is unbuffered.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// The process's console. Created on first use; what is still buffered is written out when
// the process ends, through a return from main or through std::exit.
Console& systemConsole();

// What is discarded after the last word a prompt reads, and at the pause: the rest of one line,
// but never more than this many characters of it, so a long line cannot keep the program reading.
inline constexpr std::streamsize kMaxDiscarded = 100;

// Discards input up to and including a line feed, at most kMaxDiscarded characters, or until
// input ends, and returns as soon as one of them is reached. std::istream::ignore looks at the
// character after its last one, which would keep the program waiting for more input.
void discardRestOfLine(std::istream& in);

// The pause before the program ends, so a console window opened for it stays readable: prompts,
// then discards input up to and including a line feed, at most kMaxDiscarded characters, or
// until input ends. Returns at once on a closed input.
void waitForEnter(Console& console);

}  // namespace javapage
