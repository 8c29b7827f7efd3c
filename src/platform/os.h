// The few operating-system calls the program needs, on raw binary file descriptors.
// Everything that differs between POSIX and Windows lives behind these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace javapage::os {

inline constexpr int kNoFile = -1;

// File names are strings of bytes, UTF-8 on Windows: there they are opened and compared as the
// UTF-16 names the system holds, and a name that is not well-formed UTF-8 names no file.

// Opens an existing file for reading. A directory counts as a file that cannot be opened,
// as it does on Windows. Returns kNoFile on failure.
int openForReading(const std::string& name);

// Creates the file, or empties it when it exists. Returns kNoFile on failure.
int openForWriting(const std::string& name);

// The names of the file that opening name for writing would reach, as the system resolves
// them: the name up to its first NUL byte and then, on POSIX, where it is a symbolic link, the
// name its last link points to (through any number of links, /dev/stdin and /proc/self/fd/N
// included); on Windows the full path with dot segments, trailing dots and blanks dropped and
// without a stream part (":name", "::$DATA") in its last component, and for a file that
// exists its long name and the final path of the file. Never empty.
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

// Puts the three console streams in binary mode, so the program's own text layer is the
// only translation they get, and notes which of them are a Windows console.
void setUpConsole();

// Makes writes to a pipe whose reader has gone, or past the file-size limit, fail as writes
// rather than end the process with a signal, as they do on Windows.
void ignoreWriteSignals();

// The single calls that readSome, writeAll, openTemporaryFile, closeFile and isSameFile are
// built on. Tests replace them to make the system fail, or look, in ways real files seldom do;
// nothing else changes them.
struct SystemCalls {
  long (*read)(int fd, char* data, std::size_t size);         // one read: count, 0 or -1
  long (*write)(int fd, const char* data, std::size_t size);  // one write: count or -1
  int (*openTemporary)();
  int (*close)(int fd);  // 0, or -1 on an error; the descriptor is released either way
  // False when the file's identity cannot be had: for a name, when it denotes no file.
  bool (*identifyOpen)(int fd, FileIdentity& identity);
  bool (*identifyNamed)(const std::string& name, FileIdentity& identity);
};
SystemCalls& systemCalls();

}  // namespace javapage::os
