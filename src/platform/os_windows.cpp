#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/os.h"
#include "platform/unicode.h"

// A mingw-w64 runtime built with wildcard expansion turns an argument such as *.java into the
// names it matches before wmain runs. This definition takes the place of the runtime's own, so
// every argument reaches the program as it was typed, whichever way the runtime was built; the
// wide start-up reads it as the narrow one does.
extern "C" {
int _dowildcard = 0;
}

namespace javapage::os {

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A name in UTF-16 for the system's wide calls; nothing for one that is not well-formed UTF-8,
// which names no file.
std::optional<std::wstring> wideName(const std::string& name) {
  std::optional<std::u16string> units = unicode::utf16FromUtf8(name);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

std::string utf8Name(std::wstring_view units) {
  return unicode::utf8FromUtf16(std::u16string(units.begin(), units.end()));
}

// Which of the standard descriptors 0, 1 and 2 are a console, noted once at the start: a
// console is read and written in UTF-16, everything else byte for byte.
bool consoles[3] = {};

bool isConsole(int fd) { return fd >= 0 && fd <= 2 && consoles[fd]; }

// The UTF-8 of console input that a read has not handed out yet, and a high surrogate whose
// low one the next console read brings.
std::string consoleInput;
wchar_t heldSurrogate = 0;

long readConsole(char* data, std::size_t size) {
  while (consoleInput.empty()) {
    wchar_t units[4096];
    DWORD count = 0;
    if (::ReadConsoleW(handleOf(0), units, 4096, &count, nullptr) == 0) return -1;
    std::u16string text;
    if (heldSurrogate != 0) text.push_back(static_cast<char16_t>(heldSurrogate));
    heldSurrogate = 0;
    text.append(units, units + count);
    if (count == 0) {  // the console has no more input
      if (text.empty()) return 0;
    } else if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {
      heldSurrogate = static_cast<wchar_t>(text.back());
      text.pop_back();
    }
    consoleInput = unicode::utf8FromUtf16(text);
  }
  const std::size_t n = std::min(size, consoleInput.size());
  consoleInput.copy(data, n);
  consoleInput.erase(0, n);
  return static_cast<long>(n);
}

// The first bytes of a UTF-8 character whose rest the next write to the console brings.
std::string unfinishedOutput[3];

bool writeConsole(int fd, const char* data, std::size_t size) {
  std::string text = unfinishedOutput[fd];
  text.append(data, size);
  const std::size_t cut = unicode::unfinishedUtf8End(text);
  unfinishedOutput[fd] = text.substr(text.size() - cut);
  text.resize(text.size() - cut);
  const std::u16string shown = unicode::utf16Shown(text);
  const std::wstring units(shown.begin(), shown.end());
  // Older consoles refuse a single write of much more than 64 KiB.
  constexpr std::size_t kMaxUnits = 8192;
  for (std::size_t at = 0; at < units.size();) {
    const auto count = static_cast<DWORD>(std::min(units.size() - at, kMaxUnits));
    DWORD written = 0;
    if (::WriteConsoleW(handleOf(fd), units.data() + at, count, &written, nullptr) == 0 ||
        written == 0) {
      return false;
    }
    at += written;
  }
  return true;
}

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
  wchar_t directory[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  DWORD length = ::GetTempPathW(MAX_PATH + 1, directory);
  if (length == 0 || length > MAX_PATH) return kNoFile;
  if (::GetTempFileNameW(directory, L"jvp", 0, name) == 0) return kNoFile;  // makes it empty
  HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ::DeleteFileW(name);
    return kNoFile;
  }
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);  // and so removes the file
    return kNoFile;
  }
  return fd;
}

int systemClose(int fd) { return ::_close(fd); }

bool fileInformation(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info) != 0;
}

// True when the file open on handle is empty and was made no earlier than a little before
// since: file times come from a coarser clock than the system time.
bool isNewAndEmpty(HANDLE handle, const FILETIME& since) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!fileInformation(handle, info) || info.nFileSizeHigh != 0 || info.nFileSizeLow != 0) {
    return false;
  }
  auto ticks = [](const FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  };
  constexpr std::uint64_t kCoarseClock = 2 * 10'000'000;  // two seconds in 100 ns ticks
  return ticks(info.ftCreationTime) + kCoarseClock >= ticks(since);
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
}

bool systemIdentifyOpen(int fd, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!fileInformation(handleOf(fd), info)) return false;
  identity = identityOf(info);
  return true;
}

bool systemIdentifyNamed(const std::string& name, FileIdentity& identity) {
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return false;
  // Opened for no access at all: only to ask for the file's identity.
  HANDLE named =
      ::CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = fileInformation(named, info);
  if (named != INVALID_HANDLE_VALUE) ::CloseHandle(named);
  if (known) identity = identityOf(info);
  return known;
}

std::string_view withoutTrailingDotsAndBlanks(std::string_view name) {
  return name.substr(0, name.find_last_not_of(". ") + 1);
}

std::wstring_view withoutTrailingDotsAndBlanks(std::wstring_view name) {
  return name.substr(0, name.find_last_not_of(L". ") + 1);
}

// The path calls take a buffer and its size, and give the path's length when it fits, else
// the size it needs: asked again with that size until it fits. Empty on an error.
template <typename Call>
std::wstring pathFrom(Call call) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = call(path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      return path;
    }
    path.resize(size);
  }
}

// What the system makes of a name before it opens it: the current directory in front, dot
// segments collapsed, trailing dots and blanks dropped.
std::wstring fullPath(const std::wstring& name) {
  return pathFrom([&name](wchar_t* path, DWORD size) {
    return ::GetFullPathNameW(name.c_str(), size, path, nullptr);
  });
}

// An existing file's name with every short 8.3 component in its long form.
std::wstring longPath(const std::wstring& name) {
  return pathFrom(
      [&name](wchar_t* path, DWORD size) { return ::GetLongPathNameW(name.c_str(), path, size); });
}

// The final path of the file open on handle, links followed; empty on an error.
std::wstring finalPathOf(HANDLE handle) {
  return pathFrom([handle](wchar_t* buffer, DWORD size) {
    return ::GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED);
  });
}

// The name of the file an existing name reaches, links followed.
std::wstring finalPath(const std::wstring& name) {
  HANDLE file =
      ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::wstring path = finalPathOf(file);
  ::CloseHandle(file);
  return path;
}

bool systemNameOpen(int fd, std::string& name) {
  const std::wstring path = finalPathOf(handleOf(fd));
  if (path.empty()) return false;
  name = utf8Name(path);
  return true;
}

}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls{systemRead,    systemWrite,        systemOpenTemporary,
                           systemClose,   systemIdentifyOpen, systemIdentifyNamed,
                           systemNameOpen};
  return calls;
}

int openForReading(const std::string& name) {
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return kNoFile;
  int fd = ::_wopen(wide->c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return kNoFile;
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFDIR) != 0) {
    ::_close(fd);
    return kNoFile;
  }
  return fd;
}

int openForWriting(const std::string& name, bool& created) {
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return kNoFile;
  // Shared as the runtime's own open shares a file, and for deletion too, so that a file made
  // only to be refused can be removed while it is open.
  constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  auto open = [&wide](DWORD disposition) {
    return ::CreateFileW(wide->c_str(), GENERIC_WRITE, kShared, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  FILETIME before{};
  ::GetSystemTimeAsFileTime(&before);
  // A file that exists is opened as it is; one that does not is made new, and the system then
  // says it made it, through a link that points nowhere too.
  HANDLE handle = open(OPEN_EXISTING);
  created = false;
  if (handle == INVALID_HANDLE_VALUE) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return kNoFile;
    handle = open(CREATE_NEW);
    created = handle != INVALID_HANDLE_VALUE;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return kNoFile;
    // The name is there, yet reaches no file: a link that points nowhere, where the system makes
    // no file exclusively (wine), or a file made meanwhile. Opened through the link, the file
    // counts as made here when it is empty and no older than this open.
    handle = open(OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) return kNoFile;
    created = ::GetLastError() != ERROR_ALREADY_EXISTS || isNewAndEmpty(handle, before);
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return kNoFile;
  }
  return fd;
}

std::optional<std::string> nameOfOpenFile(int fd, const std::string& /*openedAs*/) {
  // Only a file on a disk has a name that could be a source's.
  if (::GetFileType(handleOf(fd)) != FILE_TYPE_DISK) return std::string();
  std::string name;
  if (!systemCalls().nameOpen(fd, name)) return std::nullopt;
  // The final path is the one the system holds now: it must still be the file open on fd.
  FileIdentity open;
  FileIdentity named;
  if (!systemCalls().identifyOpen(fd, open) || !systemCalls().identifyNamed(name, named) ||
      open.device != named.device || open.file != named.file) {
    return std::nullopt;
  }
  return std::string(withoutTrailingDotsAndBlanks(name));
}

bool emptyFile(int fd) {
  HANDLE handle = handleOf(fd);
  if (::GetFileType(handle) != FILE_TYPE_DISK) return true;
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(handle) != 0;
}

void removeCreatedFile(int fd, const std::string& /*name*/) {
  // Opened again by its final path, for deletion only, and deleted only if it is the very file.
  const std::wstring path = finalPathOf(handleOf(fd));
  if (path.empty()) return;
  HANDLE file =
      ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION open{};
  BY_HANDLE_FILE_INFORMATION named{};
  if (fileInformation(handleOf(fd), open) && fileInformation(file, named) &&
      open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
      open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
  }
  ::CloseHandle(file);
}

namespace {

std::string systemError(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

// A folder that exists and is no link (no reparse point): the system's own attributes.
bool isPlainFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

PageFolder::~PageFolder() { close(); }

void PageFolder::close() {
  path_.clear();
  open_ = false;
}

bool PageFolder::open(const std::string& root, const std::vector<std::string>& folders,
                      std::string& reason) {
  if (open_ && root == root_ && folders == folders_) return true;
  close();
  std::optional<std::wstring> path = wideName(root);
  if (!path) {
    reason = "the name is not UTF-8";
    return false;
  }
  for (const std::string& folder : folders) {
    const std::optional<std::wstring> wide = wideName(folder);
    if (!wide) {
      reason = "the name is not UTF-8";
      return false;
    }
    *path += L'\\';
    *path += *wide;
    if (::CreateDirectoryW(path->c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      reason = systemError(::GetLastError());
      return false;
    }
    if (!isPlainFolder(*path)) {
      reason = "the folder " + folder + " is a link, which is not followed";
      return false;
    }
  }
  path_ = std::move(*path);
  root_ = root;
  folders_ = folders;
  open_ = true;
  return true;
}

namespace {

// Writes bytes to the file just made: 0, or the error that stopped it.
DWORD writeWhole(HANDLE file, const char* bytes, std::size_t size) {
  DWORD error = 0;
  while (size > 0 && error == 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (::WriteFile(file, bytes, chunk, &written, nullptr) == 0 || written == 0) {
      error = ::GetLastError();
      if (error == 0) error = ERROR_WRITE_FAULT;
    }
    bytes += written;
    size -= written;
  }
  return error;
}

}  // namespace

bool PageFolder::place(const std::string& name, const char* bytes, std::size_t size,
                       std::string& reason) {
  const std::optional<std::wstring> wideFile = wideName(name);
  if (!open_ || !wideFile) {
    reason = open_ ? "the name is not UTF-8" : systemError(ERROR_INVALID_HANDLE);
    return false;
  }
  const std::wstring target = path_ + L'\\' + *wideFile;
  // Most names are new, in an output folder made for the run: the file is made under its own
  // name, which then only ever held what this write put there. The handle is opened for
  // deletion too, so that a failed file is removed through it, never through its name.
  HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD error = writeWhole(file, bytes, size);
    if (error != 0) {
      FILE_DISPOSITION_INFO dispose{TRUE};
      ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
    }
    if (::CloseHandle(file) == 0 && error == 0) error = ::GetLastError();
    if (error == 0) return true;
    reason = systemError(error);
    return false;
  }
  if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    reason = systemError(::GetLastError());
    return false;
  }
  std::wstring temporary;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = path_ + L"\\." + *wideFile + L"." + std::to_wstring(::GetCurrentProcessId()) +
                L"-" + std::to_wstring(attempt);
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100)) {
      reason = systemError(::GetLastError());
      return false;
    }
  }
  DWORD error = writeWhole(file, bytes, size);
  if (::CloseHandle(file) == 0 && error == 0) error = ::GetLastError();
  if (error == 0 &&
      ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    error = ::GetLastError();
  }
  if (error != 0) {
    ::DeleteFileW(temporary.c_str());
    reason = systemError(error);
    return false;
  }
  return true;
}

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string& reason) {
  entries.clear();
  const std::optional<std::wstring> wide = wideName(path);
  if (!wide) {
    reason = "the name is not UTF-8";
    return false;
  }
  std::wstring pattern = *wide;
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  const std::wstring prefix = pattern;
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    reason = systemError(::GetLastError());
    return false;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    entry.name = utf8Name(name);
    const DWORD attributes = found.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // A link or a junction: a folder's is not followed; a file's is read as the file.
      const DWORD target = ::GetFileAttributesW((prefix + std::wstring(name)).c_str());
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && target != INVALID_FILE_ATTRIBUTES &&
          (target & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        entry.kind = FolderEntry::Kind::file;
      }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = FolderEntry::Kind::folder;
    } else if ((attributes & FILE_ATTRIBUTE_DEVICE) == 0) {
      entry.kind = FolderEntry::Kind::file;
    }
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(search, &found) != 0);
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    reason = systemError(error);
    return false;
  }
  return true;
}

bool isLink(const std::string& name) {
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return false;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool makeFolders(const std::string& path, std::string& reason) {
  const std::optional<std::wstring> wide = wideName(path);
  if (!wide) {
    reason = "the name is not UTF-8";
    return false;
  }
  for (std::size_t at = 0; at != std::wstring::npos;) {
    at = wide->find_first_of(L"\\/", at + 1);
    const std::wstring made = wide->substr(0, at);
    if (made.empty() || made.back() == L':') continue;
    if (::CreateDirectoryW(made.c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      reason = systemError(::GetLastError());
      return false;
    }
  }
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    reason = "not a folder";
    return false;
  }
  return true;
}

std::optional<std::string> programFolder() {
  const std::wstring path = pathFrom([](wchar_t* buffer, DWORD size) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, size);
    // A name cut short fills the buffer: asked again with more.
    return length >= size ? size + 1 : length;
  });
  const std::size_t separator = path.find_last_of(L"\\/");
  if (path.empty() || separator == std::wstring::npos) return std::nullopt;
  return utf8Name(std::wstring_view(path).substr(0, separator));
}

unsigned processorsAvailable() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  }
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

namespace {

struct ThreadWork {
  const std::function<void(unsigned)>* work;
  unsigned index;
};

DWORD WINAPI runThreadWork(void* parameter) {
  const auto* piece = static_cast<const ThreadWork*>(parameter);
  (*piece->work)(piece->index);
  return 0;
}

}  // namespace

// The runtime's threads need a thread model that this toolchain's does not have: the system's
// own threads instead. One that cannot be made leaves its share to the caller's.
void runInParallel(unsigned threads, const std::function<void(unsigned)>& work) {
  std::vector<ThreadWork> pieces;
  pieces.reserve(threads);
  for (unsigned index = 0; index < threads; ++index) pieces.push_back({&work, index});
  std::vector<HANDLE> started;
  std::vector<unsigned> leftOver;
  for (unsigned index = 1; index < threads; ++index) {
    HANDLE thread = ::CreateThread(nullptr, 0, runThreadWork, &pieces[index], 0, nullptr);
    if (thread == nullptr) {
      leftOver.push_back(index);
    } else {
      started.push_back(thread);
    }
  }
  work(0);
  for (const unsigned index : leftOver) work(index);
  for (HANDLE thread : started) {
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
  }
}

bool isTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(handleOf(fd), &mode) != 0;
}

void claimStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // -1 for a descriptor that is closed, -2 for one the process was started without.
    const intptr_t handle = ::_get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    const int null = ::_wopen(L"NUL", _O_RDWR | _O_BINARY | _O_NOINHERIT);
    if (null < 0) continue;
    if (null != fd) {
      ::_dup2(null, fd);
      ::_close(null);
    }
  }
}

std::vector<std::string> namesAsOpened(const std::string& name) {
  const std::string given = name.substr(0, name.find('\0'));
  std::vector<std::string> names{given, std::string(withoutTrailingDotsAndBlanks(given))};
  const std::optional<std::wstring> wide = wideName(given);
  if (!wide) return names;
  std::wstring full = fullPath(*wide);
  if (full.empty()) return names;
  // In the last component a colon starts a stream of the file before it.
  const std::size_t separator = full.find_last_of(L"\\/");
  if (separator != std::wstring::npos) {
    const std::size_t colon = full.find(L':', separator + 1);
    if (colon != std::wstring::npos) {
      full.resize(colon);
      full.resize(withoutTrailingDotsAndBlanks(std::wstring_view(full)).size());
    }
  }
  names.push_back(utf8Name(full));
  // An existing file may have been reached under its short 8.3 name or through a link.
  const std::wstring longName = longPath(full);
  if (!longName.empty()) names.push_back(utf8Name(longName));
  const std::wstring finalName = finalPath(full);
  if (!finalName.empty()) names.push_back(utf8Name(finalName));
  return names;
}

long readSome(int fd, char* data, std::size_t size) {
  if (isConsole(fd)) return readConsole(data, size);
  long n = systemCalls().read(fd, data, size);
  return n < 0 ? -1 : n;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  if (isConsole(fd)) return writeConsole(fd, data, size);
  while (size > 0) {
    long n = systemCalls().write(fd, data, size);
    if (n <= 0) return false;  // an error, or no progress
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool seekTo(int fd, std::uint64_t offset) {
  return ::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}

std::string nameFromInput(std::string typed) {
  if (isConsole(0) || unicode::isWellFormedUtf8(typed)) return typed;
  // Bytes of a code page. A console's input code page is 0 when there is no console.
  UINT codePage = ::GetConsoleCP();
  if (codePage == 0) codePage = ::GetACP();
  // A name too long for the conversion stays as it is, ill-formed, and so names no file.
  if (typed.size() > INT_MAX) return typed;
  const int size = static_cast<int>(typed.size());
  const int count =
      ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, typed.data(), size, nullptr, 0);
  // Bytes that the code page does not map stay as they are, and so name no file.
  if (count <= 0) return typed;
  std::wstring units(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, typed.data(), size, units.data(), count);
  return utf8Name(units);
}

void setUpConsole() {
  for (int fd = 0; fd <= 2; ++fd) {
    ::_setmode(fd, _O_BINARY);
    DWORD mode = 0;
    consoles[fd] = ::GetConsoleMode(handleOf(fd), &mode) != 0;
  }
}

void ignoreWriteSignals() {}  // Windows has no such signals: the writes fail.

}  // namespace javapage::os
