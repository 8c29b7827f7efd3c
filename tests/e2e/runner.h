// Runs the real javapage in a fresh directory and captures everything it does, so that a
// test can compare console text, exit code and files byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace javapage::e2e {

// How the program under test is started: set from the command line of the test binary.
struct Program {
  std::string path;                   // the javapage executable
  std::vector<std::string> launcher;  // words put in front of it, such as wine
  bool windows = false;               // skip the cases that need Linux-only files
};
Program& programUnderTest();

struct File {
  std::string name;
  std::string bytes;
};

struct Link {
  std::string name;
  std::string target;
};

// What a run starts with.
struct Setup {
  std::vector<std::string> args;
  std::vector<File> files;
  std::vector<std::string> directories;  // created before the files
  std::vector<Link> links;               // symbolic links
  std::string input;                     // standard input, then its end
  bool oneConsole = false;  // standard error into standard output, to see their order
  // Named pipes; a reader opens each, takes at most its first 100 bytes and closes it.
  std::vector<std::string> fifos;
  // Standard input is a pipe left non-blocking, and input reaches it only after a pause.
  bool nonBlockingInput = false;
  std::uint64_t fileSizeLimit = 0;      // bytes a file may grow to (ulimit -f); 0 for none
  std::uint64_t addressSpaceLimit = 0;  // bytes of address space (ulimit -v); 0 for none
};

struct Outcome {
  std::string out;
  std::string err;
  int exitCode = -1;
  std::vector<File> files;  // every regular file in the directory afterwards, by name
  std::vector<std::string> entries;  // every name in the directory afterwards, sorted
};

// Makes a fresh temporary directory, lays out setup, runs the program there and reads back
// the directory's files. A run that takes longer than a couple of minutes is killed.
Outcome runProgram(const Setup& setup);

// The contents of name after the run, or nothing when it is not a regular file there.
std::optional<std::string> fileIn(const Outcome& outcome, const std::string& name);

}  // namespace javapage::e2e
