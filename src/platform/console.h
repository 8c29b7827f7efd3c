// The three console streams, in the program's own text mode.
#pragma once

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

}  // namespace javapage
