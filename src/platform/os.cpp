// What every system's layer builds alike on its system calls.
#include "platform/os.h"

namespace javapage::os {

// Forwards closing, temporary files and identity checks to the replaceable systemCalls() table,
// while placeFile drives a PageFolder through open and then place.
bool closeFile(int fd) { return systemCalls().close(fd) == 0; }

int openTemporaryFile() { return systemCalls().openTemporary(); }

// The && chain stops at the first identity that cannot be had, so two zero-filled identities are
// never compared as equal.
bool isSameFile(int fd, const std::string& name) {
  FileIdentity open;
  FileIdentity named;
  return systemCalls().identifyOpen(fd, open) && systemCalls().identifyNamed(name, named) &&
         open.device == named.device && open.file == named.file;
}

bool isSameFile(int fd, int otherFd) {
  FileIdentity one;
  FileIdentity other;
  return systemCalls().identifyOpen(fd, one) && systemCalls().identifyOpen(otherFd, other) &&
         one.device == other.device && one.file == other.file;
}

// The folder lives for this call only, so each call opens root's folders anew; a failed open skips
// place and leaves its own reason.
bool placeFile(const std::string& root, const std::vector<std::string>& folders,
               const std::string& name, const char* bytes, std::size_t size, std::string& reason) {
  PageFolder folder;
  return folder.open(root, folders, reason) && folder.place(name, bytes, size, reason);
}

}  // namespace javapage::os
