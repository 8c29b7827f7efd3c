// What every system's layer builds alike on its system calls.
#include "platform/os.h"

namespace javapage::os {

bool closeFile(int fd) { return systemCalls().close(fd) == 0; }

int openTemporaryFile() { return systemCalls().openTemporary(); }

bool isSameFile(int fd, const std::string& name) {
  FileIdentity open;
  FileIdentity named;
  return systemCalls().identifyOpen(fd, open) && systemCalls().identifyNamed(name, named) &&
         open.device == named.device && open.file == named.file;
}

}  // namespace javapage::os
