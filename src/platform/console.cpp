#include "platform/console.h"

#include "platform/os.h"
#include "platform/text_buffer.h"

namespace javapage {

namespace {

void tieConsole(Console& console) {
  console.in.tie(&console.out);
  console.err.tie(&console.out);
  console.err.setf(std::ios::unitbuf);
}

struct SystemStreams {
  SystemStreams() {
    os::setUpConsole();
    inBuffer.attach(0);
    outBuffer.attach(1);
    errBuffer.attach(2);
    tieConsole(console);
  }
  ~SystemStreams() {
    out.flush();
    err.flush();
  }

  TextReadBuf inBuffer;
  TextWriteBuf outBuffer;
  TextWriteBuf errBuffer{256};
  std::istream in{&inBuffer};
  std::ostream out{&outBuffer};
  std::ostream err{&errBuffer};
  Console console{in, out, err};
};

}  // namespace

Console& systemConsole() {
  static SystemStreams streams;
  return streams.console;
}

void discardRestOfLine(std::istream& in) {
  for (std::streamsize discarded = 0; discarded < kMaxDiscarded; ++discarded) {
    const std::istream::int_type c = in.get();
    if (std::istream::traits_type::eq_int_type(c, std::istream::traits_type::eof()) || c == '\n') {
      return;
    }
  }
}

void waitForEnter(Console& console) {
  console.out << "Press Enter to exit program...";
  // Flushed here, not left to the tie: a read on an input that has already ended fails before
  // the tie would flush, and the prompt must show all the same.
  console.out.flush();
  discardRestOfLine(console.in);
}

}  // namespace javapage
