#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/os.h"

namespace javapage::os {

namespace {

long systemRead(int fd, char* data, std::size_t size) {
  return static_cast<long>(::read(fd, data, size));
}

long systemWrite(int fd, const char* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size));
}

// In the system's place for temporary files, as tmpfile() makes them.
int systemOpenTemporary() {
  const std::string directory = P_tmpdir;
  int fd = kNoFile;
#ifdef O_TMPFILE
  // A file that never has a name; not every file system can make one.
  do {
    fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
#endif
  std::string pattern = directory + "/javapage-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return kNoFile;
  ::unlink(pattern.c_str());  // the name goes at once, the file with its last descriptor
  return fd;
}

int systemClose(int fd) { return ::close(fd); }

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool systemIdentifyOpen(int fd, FileIdentity& identity) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  identity = identityOf(info);
  return true;
}

bool systemIdentifyNamed(const std::string& name, FileIdentity& identity) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  identity = identityOf(info);
  return true;
}

// What the symbolic link name points to; empty when name is no link. /proc's links tell no
// size, so the buffer grows until the target fits.
std::string linkTarget(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
  std::string target(256, '\0');
  for (;;) {
    const ssize_t size = ::readlink(name.c_str(), target.data(), target.size());
    if (size < 0) return {};
    if (static_cast<std::size_t>(size) < target.size()) {
      target.resize(static_cast<std::size_t>(size));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// Waits until fd is ready for events, or has been hung up or failed, which the next read or
// write then tells.
void waitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

// A descriptor left non-blocking, by an earlier program on the same terminal or by the maker of
// a pipe, is not ready yet: that is neither an end nor an error.
bool notReady() { return errno == EAGAIN || errno == EWOULDBLOCK; }

}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls{systemRead,  systemWrite,        systemOpenTemporary,
                           systemClose, systemIdentifyOpen, systemIdentifyNamed};
  return calls;
}

int openForReading(const std::string& name) {
  int fd = kNoFile;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoFile;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kNoFile;
  }
  return fd;
}

int openForWriting(const std::string& name) {
  int fd = kNoFile;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoFile : fd;
}

long readSome(int fd, char* data, std::size_t size) {
  for (;;) {
    long n = systemCalls().read(fd, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (notReady()) {
      waitUntilReady(fd, POLLIN);
      continue;
    }
    return -1;
  }
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    long n = systemCalls().write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (notReady()) {
        waitUntilReady(fd, POLLOUT);
        continue;
      }
      return false;
    }
    if (n == 0) return false;  // retrying would never end
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool seekTo(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::vector<std::string> namesAsOpened(const std::string& name) {
  std::vector<std::string> names{name.substr(0, name.find('\0'))};
  std::string next = names.front();
  // Linux's own bound: a longer chain makes the open fail with ELOOP.
  constexpr int kMaxLinks = 40;
  for (int links = 0; links < kMaxLinks; ++links) {
    std::string target = linkTarget(next);
    if (target.empty()) break;
    // A relative target is taken from the link's own directory.
    const std::size_t slash = next.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) target.insert(0, next, 0, slash + 1);
    next = std::move(target);
  }
  // A link that points nowhere is where the open creates its file, so it counts too.
  if (next != names.front()) names.push_back(std::move(next));
  return names;
}

std::string nameFromInput(std::string typed) { return typed; }  // a name is its bytes

void setUpConsole() {}  // POSIX streams are never translated.

void ignoreWriteSignals() {
  // The handlers they replace are the defaults, never put back.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
  static_cast<void>(::signal(SIGXFSZ, SIG_IGN));
}

}  // namespace javapage::os
