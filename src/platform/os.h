// The few operating-system calls the program needs, on raw binary file descriptors.
// Everything that differs between POSIX and Windows lives behind these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace javapage::os {

inline constexpr int kNoFile = -1;

// The longest name the system can open, in bytes of UTF-8: Linux's PATH_MAX less its NUL, and
// on Windows the 32,767 UTF-16 units of a long path, each at most 3 bytes. A longer name names
// no file.
#ifdef _WIN32
inline constexpr std::size_t kMaxNameBytes = std::size_t{32767} * 3;
#else
inline constexpr std::size_t kMaxNameBytes = 4095;
#endif

// File names are strings of bytes, UTF-8 on Windows: there they are opened and compared as the
// UTF-16 names the system holds, and a name that is not well-formed UTF-8 names no file.

// Opens an existing file for reading. A directory counts as a file that cannot be opened,
// as it does on Windows. Returns kNoFile on failure.
int openForReading(const std::string& name);

// Opens name for writing as the system resolves it, and does not empty it: a file that exists
// is opened as it is, and one that does not is made new, where the name's links lead (a link
// that points nowhere creates the file it names). created tells which. Returns kNoFile on
// failure.
int openForWriting(const std::string& name, bool& created);

// The name of the file open on fd, as the system reached it: every link followed, on Windows
// the final path without a stream part. Empty for what has no name of a file (a pipe, a
// device); nothing when the system cannot tell.
std::optional<std::string> nameOfOpenFile(int fd, const std::string& openedAs);

// Empties the file open on fd when it is a regular file; anything else (a pipe, a device) is
// left as it is. False on an error.
bool emptyFile(int fd);

// Removes the file that openForWriting(name) created and that is open on fd, if name still
// reaches that very file; nothing else is ever removed.
void removeCreatedFile(int fd, const std::string& name);

// Reopens each of the standard descriptors 0, 1 and 2 that is closed onto the null device,
// so that no file the program opens later takes its number.
void claimStandardDescriptors();

// The names of the file that opening name for writing would reach, as far as they can be told
// before it is opened: the name up to its first NUL byte and then, on POSIX, the name of its
// last component where its links lead (through any number of links, /dev/stdin and
// /proc/self/fd/N included, and also where the last one points nowhere); on Windows the full
// path with dot segments, trailing dots and blanks dropped and without a stream part (":name",
// "::$DATA") in its last component, and for a file that exists its long name and the final
// path of the file. Never empty.
std::vector<std::string> namesAsOpened(const std::string& name);

// Reads up to size bytes: the count read, 0 at the end, -1 on an error. Input that is not
// ready yet (a non-blocking console) is waited for, not taken as the end. A Windows console
// is read in UTF-16 and gives UTF-8.
long readSome(int fd, char* data, std::size_t size);

// Writes all size bytes, retrying partial writes. A descriptor that is not ready (a
// non-blocking console or pipe) is waited for. False on an error, and when a write makes no
// progress. On a Windows console, standard output and standard error show the bytes as UTF-8
// text; a character that one write leaves unfinished is finished by the next.
bool writeAll(int fd, const char* data, std::size_t size);

// A file name as it was typed at a prompt, in the program's own UTF-8. On Windows, a name read
// from a console is UTF-8 already; redirected input holds bytes of some code page: a name that
// is well-formed UTF-8 is taken as it is, any other is read in the console's input code page,
// or the ANSI code page without a console.
std::string nameFromInput(std::string typed);

// A file for the program's own use, open for reading and writing, that has no name the user
// could meet and that the system removes when it is closed or the process ends. kNoFile when
// none can be made.
int openTemporaryFile();

// Moves the file position to offset bytes from the start. False on an error.
bool seekTo(int fd, std::uint64_t offset);

// False when the close reports an error, as a network file system may report a failed write
// only there.
bool closeFile(int fd);

// Which file a descriptor or a name denotes: its file system's device and its number there
// (st_dev and st_ino; on Windows the volume's serial number and the file index). A number is
// unique on its own device only: two file systems may each hold a file of the same number.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};

// True when name denotes an existing file that is the same file as the one open on fd
// (the same name, another spelling of it, a link): the same device and the same number there.
bool isSameFile(int fd, const std::string& name);

// True when the files open on the two descriptors are one file.
bool isSameFile(int fd, int otherFd);

// A folder beneath an output folder that files are placed in one after another: opened once,
// made where it is missing, and never reached through a link.
class PageFolder {
 public:
  PageFolder() = default;
  ~PageFolder();
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;

  // Opens root's folders in turn, each made where it is missing; nothing to do when they are
  // open already. No link among them is followed. False on failure, with reason set to what
  // the system said.
  bool open(const std::string& root, const std::vector<std::string>& folders, std::string& reason);

  // Writes bytes, as they are, as the file name in the open folder. A name that holds nothing
  // yet is made new and written, and removed again when the write fails; any other takes its
  // file only once it is written whole and closed: a new file of its own, moved over whatever
  // held the name (a file or a link, which is replaced, not followed). So no file is ever
  // written through, and no old file is lost to a failed write. False on failure, with reason
  // set to what the system said.
  bool place(const std::string& name, const char* bytes, std::size_t size, std::string& reason);

 private:
  void close();

  bool open_ = false;
  std::string root_;
  std::vector<std::string> folders_;
#ifdef _WIN32
  std::wstring path_;
#else
  int fd_ = -1;
#endif
};

// Places one file as PageFolder places it, in the folders beneath root.
bool placeFile(const std::string& root, const std::vector<std::string>& folders,
               const std::string& name, const char* bytes, std::size_t size, std::string& reason);

// An entry of a folder, as the walk of a tree sees it: a file (a link to one counts as the
// file), a folder (never a link to one), or anything else.
struct FolderEntry {
  enum class Kind { file, folder, other };
  std::string name;  // in UTF-8
  Kind kind = Kind::other;
};

// Every entry of the folder path but "." and "..", in the order the system gives them. False
// when the folder cannot be read, with reason set to what the system said.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string& reason);

// True when name is itself a link, whatever it leads to: a symbolic link, or on Windows any
// reparse point (a symbolic link or a junction), which the standard library there does not
// tell from the folder or file it leads to.
bool isLink(const std::string& name);

// Makes the folder and those above it that are missing. False on failure, with reason set.
bool makeFolders(const std::string& path, std::string& reason);

// The folder that holds the running program, as the system names it; nothing when it cannot
// tell.
std::optional<std::string> programFolder();

// The number of processors the process may run on, at least 1.
unsigned processorsAvailable();

// Runs work(0) to work(threads - 1), each on a thread of its own (work(0) on the caller's), and
// returns once all have returned. work must not throw.
void runInParallel(unsigned threads, const std::function<void(unsigned)>& work);

// True when fd is a terminal (on Windows, a console).
bool isTerminal(int fd);

// Puts the three console streams in binary mode, so the program's own text layer is the
// only translation they get, and notes which of them are a Windows console.
void setUpConsole();

// Makes writes to a pipe whose reader has gone, or past the file-size limit, fail as writes
// rather than end the process with a signal, as they do on Windows.
void ignoreWriteSignals();

// The single calls that readSome, writeAll, openTemporaryFile, closeFile, isSameFile and
// nameOfOpenFile are built on. Tests replace them to make the system fail, or look, in ways real
// files seldom do; nothing else changes them.
struct SystemCalls {
  long (*read)(int fd, char* data, std::size_t size);         // one read: count, 0 or -1
  long (*write)(int fd, const char* data, std::size_t size);  // one write: count or -1
  int (*openTemporary)();
  int (*close)(int fd);  // 0, or -1 on an error; the descriptor is released either way
  // False when the file's identity cannot be had: for a name, when it denotes no file.
  bool (*identifyOpen)(int fd, FileIdentity& identity);
  bool (*identifyNamed)(const std::string& name, FileIdentity& identity);
  // The system's own name for an open file (Linux's /proc/self/fd/N); false when it has none.
  bool (*nameOpen)(int fd, std::string& name);
};
SystemCalls& systemCalls();

}  // namespace javapage::os
