#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os.h"

namespace javapage::os {

namespace {

// What call gives, called again for as long as a signal interrupts it.
template <typename Call>
auto uninterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// What the symbolic link name in the directory open on dir (AT_FDCWD for the current one)
// points to; nothing on an error. /proc's links tell no size, so the buffer grows until the
// target fits.
std::optional<std::string> readLinkAt(int dir, const char* name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t size = ::readlinkat(dir, name, target.data(), target.size());
    if (size < 0) return std::nullopt;
    if (static_cast<std::size_t>(size) < target.size()) {
      target.resize(static_cast<std::size_t>(size));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

long systemRead(int fd, char* data, std::size_t size) {
  return static_cast<long>(::read(fd, data, size));
}

long systemWrite(int fd, const char* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size));
}

// A file of no name in directory; kNoFile when none can be made there.
int temporaryFileIn(const std::string& directory) {
#ifdef O_TMPFILE
  // A file that never has a name; not every file system can make one.
  const int unnamed = uninterrupted(
      [&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (unnamed >= 0) return unnamed;
#endif
  std::string pattern = directory + "/javapage-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return kNoFile;
  ::unlink(pattern.c_str());  // the name goes at once, the file with its last descriptor
  return fd;
}

// In the folder TMPDIR names, as the user's temporary files go, else (or where that takes none)
// in the system's place for them.
int systemOpenTemporary() {
  const char* chosen = ::getenv("TMPDIR");
  if (chosen != nullptr && *chosen != '\0') {
    const int fd = temporaryFileIn(chosen);
    if (fd != kNoFile) return fd;
  }
  return temporaryFileIn(P_tmpdir);
}

int systemClose(int fd) { return ::close(fd); }

// What the kernel says the open file is, as the path it reached: /proc's links tell no size,
// so the buffer grows until the path fits. False where /proc is not there.
bool systemNameOpen(int fd, std::string& name) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::optional<std::string> path = readLinkAt(AT_FDCWD, link.c_str());
  if (!path) return false;
  name = std::move(*path);
  return true;
}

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

// What the symbolic link base in the directory open on dir points to; nothing when it is no
// link.
std::optional<std::string> linkTarget(int dir, const std::string& base) {
  struct stat info {};
  if (::fstatat(dir, base.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
    return std::nullopt;
  }
  return readLinkAt(dir, base.c_str());
}

// A descriptor closed when it goes out of scope; AT_FDCWD stands for the current directory.
class Descriptor {
 public:
  explicit Descriptor(int fd = AT_FDCWD) : fd_(fd) {}
  ~Descriptor() { reset(AT_FDCWD); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over: it is no longer closed here.
  void release() { fd_ = AT_FDCWD; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

#ifdef O_PATH
constexpr int kDirectoryOnly = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryOnly = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Linux's own bound: a longer chain makes an open fail with ELOOP.
constexpr int kMaxLinks = 40;

// Where the last component of name finally is: the directory that holds it, open, and its name
// there, which is no symbolic link (or was none when looked at). The links of the last
// component are followed one at a time, each relative target from the directory of its link,
// and the directory parts are left to the kernel, so no joined path can grow past what the
// system takes. False when a directory is missing, the chain is too long, or the last
// component names a directory (".", "..", a trailing slash).
bool walkToLastComponent(const std::string& name, Descriptor& dir, std::string& base) {
  std::string path = name.substr(0, name.find('\0'));
  dir.reset(AT_FDCWD);
  for (int links = 0; links <= kMaxLinks; ++links) {
    const std::size_t slash = path.rfind('/');
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return false;
    if (slash != std::string::npos) {
      const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
      const int opened =
          uninterrupted([&] { return ::openat(dir.get(), folder.c_str(), kDirectoryOnly); });
      if (opened < 0) return false;
      dir.reset(opened);
    }
    std::optional<std::string> target = linkTarget(dir.get(), base);
    if (!target) return true;
    if (target->empty()) return false;
    path = std::move(*target);
  }
  return false;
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
  static SystemCalls calls{systemRead,    systemWrite,        systemOpenTemporary,
                           systemClose,   systemIdentifyOpen, systemIdentifyNamed,
                           systemNameOpen};
  return calls;
}

int openForReading(const std::string& name) {
  const int fd = uninterrupted([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return kNoFile;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kNoFile;
  }
  return fd;
}

int openForWriting(const std::string& name, bool& created) {
  // A file made by someone else between the two opens is opened as it then is; a name that
  // keeps changing under the program is given up on.
  for (int tries = 0; tries < 8; ++tries) {
    int fd = uninterrupted([&] { return ::open(name.c_str(), O_WRONLY | O_CLOEXEC); });
    if (fd >= 0) {
      created = false;
      return fd;
    }
    if (errno != ENOENT) return kNoFile;
    // Nothing there, or a link that points nowhere: the file is made new where the links lead,
    // and only there, so the program knows it made it.
    Descriptor dir;
    std::string base;
    if (!walkToLastComponent(name, dir, base)) return kNoFile;
    fd = uninterrupted([&] {
      return ::openat(dir.get(), base.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
    });
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) return kNoFile;
  }
  return kNoFile;
}

namespace {

// True when name's last component, where its links lead now, is the very file open on fd: dir
// and base then hold it.
bool lastComponentIsOpen(int fd, const std::string& name, Descriptor& dir, std::string& base) {
  FileIdentity open;
  struct stat info {};
  if (!systemCalls().identifyOpen(fd, open) || !walkToLastComponent(name, dir, base) ||
      ::fstatat(dir.get(), base.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  const FileIdentity named = identityOf(info);
  return named.device == open.device && named.file == open.file;
}

}  // namespace

std::optional<std::string> nameOfOpenFile(int fd, const std::string& openedAs) {
  std::string name;
  if (systemCalls().nameOpen(fd, name)) return name;
  // Without /proc: the name's last component, if that is the very file open on fd.
  Descriptor dir;
  std::string base;
  if (!lastComponentIsOpen(fd, openedAs, dir, base)) return std::nullopt;
  return base;
}

bool emptyFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  return uninterrupted([fd] { return ::ftruncate(fd, 0); }) == 0;
}

void removeCreatedFile(int fd, const std::string& name) {
  Descriptor dir;
  std::string base;
  if (lastComponentIsOpen(fd, name, dir, base)) ::unlinkat(dir.get(), base.c_str(), 0);
}

namespace {

std::string systemError(int error) { return std::generic_category().message(error); }

}  // namespace

PageFolder::~PageFolder() { close(); }

void PageFolder::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
}

bool PageFolder::open(const std::string& root, const std::vector<std::string>& folders,
                      std::string& reason) {
  if (open_ && root == root_ && folders == folders_) return true;
  close();
  Descriptor dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    reason = systemError(errno);
    return false;
  }
  for (const std::string& folder : folders) {
    int next = ::openat(dir.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(dir.get(), folder.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = systemError(errno);
        return false;
      }
      next = ::openat(dir.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      const int error = errno;
      struct stat info {};
      const bool link = ::fstatat(dir.get(), folder.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(info.st_mode);
      reason =
          link ? "the folder " + folder + " is a link, which is not followed" : systemError(error);
      return false;
    }
    dir.reset(next);
  }
  fd_ = dir.get();
  dir.release();
  root_ = root;
  folders_ = folders;
  open_ = true;
  return true;
}

namespace {

// Writes bytes to the file just made on fd: 0, or the error that stopped it.
int writeWhole(int fd, const char* bytes, std::size_t size) {
  if (writeAll(fd, bytes, size)) return 0;
  return errno == 0 ? EIO : errno;
}

int closeMade(int fd, int error) {
  if (::close(fd) != 0 && error == 0) return errno == 0 ? EIO : errno;
  return error;
}

}  // namespace

bool PageFolder::place(const std::string& name, const char* bytes, std::size_t size,
                       std::string& reason) {
  if (!open_) {
    reason = systemError(EBADF);
    return false;
  }
  // Most names are new, in an output folder made for the run: the file is made under its own
  // name, which then only ever held what this write put there.
  int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    int error = writeWhole(fd, bytes, size);
    struct stat made {};
    const bool known = error != 0 && ::fstat(fd, &made) == 0;
    error = closeMade(fd, error);
    if (error == 0) return true;
    // Removed only while the name still holds the file made here.
    struct stat now {};
    if (known && ::fstatat(fd_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == made.st_dev && now.st_ino == made.st_ino) {
      ::unlinkat(fd_, name.c_str(), 0);
    }
    reason = systemError(error);
    return false;
  }
  if (errno != EEXIST) {
    reason = systemError(errno);
    return false;
  }
  // A name of its own beside the page's, made new: nothing else is ever written through.
  std::string temporary;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temporary = "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) {
      reason = systemError(errno);
      return false;
    }
  }
  int error = closeMade(fd, writeWhole(fd, bytes, size));
  if (error == 0 && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(fd_, temporary.c_str(), 0);
    reason = systemError(error);
    return false;
  }
  return true;
}

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string& reason) {
  entries.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (folder == nullptr) {
    reason = systemError(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry::Kind kind = FolderEntry::Kind::other;
    unsigned char type = entry->d_type;
    struct stat info {};
    if (type == DT_UNKNOWN && ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      type = S_ISDIR(info.st_mode)   ? DT_DIR
             : S_ISREG(info.st_mode) ? DT_REG
             : S_ISLNK(info.st_mode) ? DT_LNK
                                     : DT_UNKNOWN;
    }
    // A link to a file is read as the file; a link to anything else is not followed.
    const bool linkToFile =
        type == DT_LNK && ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
    if (type == DT_REG || linkToFile) {
      kind = FolderEntry::Kind::file;
    } else if (type == DT_DIR) {
      kind = FolderEntry::Kind::folder;
    }
    entries.push_back({std::string(name), kind});
    errno = 0;
  }
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    reason = systemError(error);
    return false;
  }
  return true;
}

bool isLink(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool makeFolders(const std::string& path, std::string& reason) {
  std::string made;
  std::size_t at = 0;
  while (at != std::string::npos) {
    at = path.find('/', at + 1);
    made = path.substr(0, at);
    if (made.empty()) continue;
    if (::mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
      reason = systemError(errno);
      return false;
    }
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    reason = "not a folder";
    return false;
  }
  return true;
}

std::optional<std::string> programFolder() {
  const std::optional<std::string> path = readLinkAt(AT_FDCWD, "/proc/self/exe");
  const std::size_t slash = path ? path->rfind('/') : std::string::npos;
  if (slash == std::string::npos) return std::nullopt;
  return path->substr(0, slash == 0 ? 1 : slash);
}

unsigned processorsAvailable() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
#endif
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

void runInParallel(unsigned threads, const std::function<void(unsigned)>& work) {
  std::vector<std::thread> started;
  for (unsigned index = 1; index < threads; ++index) started.emplace_back(work, index);
  work(0);
  for (std::thread& thread : started) thread.join();
}

void claimStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is fd itself.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) ::close(null);
  }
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
  // A link that points nowhere is where the open creates its file, so it counts too.
  Descriptor dir;
  std::string base;
  if (walkToLastComponent(names.front(), dir, base)) names.push_back(std::move(base));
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
