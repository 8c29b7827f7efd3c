#include "driver/run.h"
#include "platform/console.h"
#include "platform/os.h"

int main(int argc, char** argv) {
  javapage::os::ignoreWriteSignals();
  return javapage::run(argc, argv, javapage::systemConsole());
}
