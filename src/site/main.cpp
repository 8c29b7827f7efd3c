#include "platform/os.h"
#include "site/site_run.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor would otherwise be the number of
  // the first file opened.
  javapage::os::claimStandardDescriptors();
  javapage::os::ignoreWriteSignals();
  javapage::os::setUpConsole();
  return javapage::site::siteMain(argc, argv);
}
