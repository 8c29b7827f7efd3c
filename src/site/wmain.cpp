// The entry point on Windows: the arguments in UTF-8, as every name (see src/driver/wmain.cpp).
#include "platform/os.h"
#include "platform/unicode.h"
#include "site/site_run.h"

int wmain(int argc, wchar_t** argv) {
  javapage::os::claimStandardDescriptors();
  javapage::os::ignoreWriteSignals();
  javapage::os::setUpConsole();
  const javapage::unicode::Utf8Arguments arguments = javapage::unicode::utf8Arguments(argc, argv);
  return javapage::site::siteMain(argc, arguments.pointers.data());
}
