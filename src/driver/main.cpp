#include "driver/run.h"
#include "platform/console.h"
#include "platform/os.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor would otherwise be the number of
  // the first file opened, and console text would go into it.
  javapage::os::claimStandardDescriptors();
  javapage::os::ignoreWriteSignals();
  return javapage::run(argc, argv, javapage::systemConsole());
}
