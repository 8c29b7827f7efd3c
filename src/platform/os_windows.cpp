#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>

#include "platform/os.h"

// A mingw-w64 runtime built with wildcard expansion turns an argument such as *.java into the
// names it matches before main runs. This definition takes the place of the runtime's own, so
// every argument reaches the program as it was typed, whichever way the runtime was built.
extern "C" {
int _dowildcard = 0;
}

namespace javapage::os {

namespace {

// _read and _write take an unsigned int and return an int: at most INT_MAX bytes a call.
unsigned int chunkOf(std::size_t size) {
  return size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
}

long systemRead(int fd, char* data, std::size_t size) { return ::_read(fd, data, chunkOf(size)); }

long systemWrite(int fd, const char* data, std::size_t size) {
  return ::_write(fd, data, chunkOf(size));
}

// In the user's folder for temporary files. The runtime's own tmpfile() would make it in the
// root of the drive, where users may not write.
int systemOpenTemporary() {
  char directory[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  DWORD length = ::GetTempPathA(sizeof directory, directory);
  if (length == 0 || length > MAX_PATH) return kNoFile;
  if (::GetTempFileNameA(directory, "jvp", 0, name) == 0) return kNoFile;  // makes it empty
  HANDLE handle = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ::DeleteFileA(name);
    return kNoFile;
  }
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);  // and so removes the file
    return kNoFile;
  }
  return fd;
}

}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls{systemRead, systemWrite, systemOpenTemporary};
  return calls;
}

int openForReading(const std::string& name) {
  int fd = ::_open(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return kNoFile;
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFDIR) != 0) {
    ::_close(fd);
    return kNoFile;
  }
  return fd;
}

int openForWriting(const std::string& name) {
  int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
  return fd < 0 ? kNoFile : fd;
}

std::string_view nameAsOpened(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  return name.substr(0, name.find_last_not_of(". ") + 1);
}

long readSome(int fd, char* data, std::size_t size) {
  long n = systemCalls().read(fd, data, size);
  return n < 0 ? -1 : n;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    long n = systemCalls().write(fd, data, size);
    if (n <= 0) return false;  // an error, or no progress
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool closeFile(int fd) { return ::_close(fd) == 0; }

int openTemporaryFile() { return systemCalls().openTemporary(); }

bool seekTo(int fd, std::uint64_t offset) {
  return ::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}

namespace {

bool fileIdentity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info) != 0;
}

}  // namespace

bool isSameFile(int fd, const std::string& name) {
  BY_HANDLE_FILE_INFORMATION open{};
  if (!fileIdentity(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), open)) return false;
  // Opened for no access at all: only to ask for the file's identity.
  HANDLE named =
      ::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION other{};
  bool known = fileIdentity(named, other);
  if (named != INVALID_HANDLE_VALUE) ::CloseHandle(named);
  return known && open.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         open.nFileIndexHigh == other.nFileIndexHigh && open.nFileIndexLow == other.nFileIndexLow;
}

void useBinaryConsole() {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
}

void ignoreWriteSignals() {}  // Windows has no such signals: the writes fail.

}  // namespace javapage::os
