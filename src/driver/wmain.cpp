// The entry point on Windows. mingw-w64's -municode start-up calls wmain with the arguments in
// UTF-16, split as for main; the run takes them, as every name, in UTF-8.
#include "driver/run.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/unicode.h"

int wmain(int argc, wchar_t** argv) {
  // Before anything is opened: a closed standard descriptor would otherwise be the number of
  // the first file opened, and console text would go into it.
  javapage::os::claimStandardDescriptors();
  javapage::os::ignoreWriteSignals();
  const javapage::unicode::Utf8Arguments arguments = javapage::unicode::utf8Arguments(argc, argv);
  return javapage::run(argc, arguments.pointers.data(), javapage::systemConsole());
}
