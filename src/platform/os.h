// The few operating-system calls the program needs, on raw binary file descriptors.
// Everything that differs between POSIX and Windows lives behind these functions.
#pragma once

#include <cstddef>
#include <string>

namespace javapage::os {

inline constexpr int kNoFile = -1;

// Opens an existing file for reading. A directory counts as a file that cannot be opened,
// as it does on Windows. Returns kNoFile on failure.
int openForReading(const std::string& name);

// Creates the file, or empties it when it exists. Returns kNoFile on failure.
int openForWriting(const std::string& name);

// Reads up to size bytes: the count read, 0 at the end, -1 on an error.
long readSome(int fd, char* data, std::size_t size);

// Writes all size bytes, retrying partial writes. False on an error.
bool writeAll(int fd, const char* data, std::size_t size);

// False when the close reports an error.
bool closeFile(int fd);

// True when name denotes an existing file that is the same file as the one open on fd
// (the same name, another spelling of it, a link).
bool isSameFile(int fd, const std::string& name);

// Puts the three console streams in binary mode, so the program's own text layer is the
// only translation they get.
void useBinaryConsole();

}  // namespace javapage::os
