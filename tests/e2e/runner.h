// Runs the real javapage in a fresh directory and captures everything it does, so that a
// test can compare console text, exit code and files byte for byte.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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

// Permission bits of a file or directory of the run's directory.
struct Permission {
  std::string name;
  unsigned mode;
};

class Dialogue;

// What the program's console streams are.
enum class Streams {
  kFiles,  // three files, or standard error into the file of standard output (oneConsole)
  // Standard output and standard error each a pipe, non-blocking and full when the program
  // starts, drained by a slow reader.
  kNonBlockingPipes,
  // Standard output and standard error both a terminal that translates nothing, non-blocking
  // and stopped (as by Ctrl-S) when the program starts, then drained by a slow reader;
  // standard input as for files.
  kNonBlockingTerminal,
  // All three on a terminal of the program's own, as a console window gives them: the
  // dialogue types into it, and what the terminal shows, echo included, is standard output.
  kTerminal,
};

// What a run starts with.
struct Setup {
  std::vector<std::string> args;
  std::vector<File> files;
  std::vector<std::string> directories;  // created before the files
  std::vector<Link> links;               // symbolic links
  std::vector<Link> hardLinks;           // second names of files, made after them
  std::string input;                     // standard input, then its end
  std::string inputFrom;                 // a file of the run's directory as standard input
  bool oneConsole = false;               // standard error into standard output, to see their order
  // Named pipes; a reader opens each, takes at most its first 100 bytes and closes it.
  std::vector<std::string> fifos;
  // Named pipes that never end: a writer opens each and writes its bytes over and over until
  // the reader has gone.
  std::vector<File> feeds;
  // Standard input is a pipe left non-blocking, and input reaches it only after a pause.
  bool nonBlockingInput = false;
  std::uint64_t fileSizeLimit = 0;      // bytes a file may grow to (ulimit -f); 0 for none
  std::uint64_t addressSpaceLimit = 0;  // bytes of address space (ulimit -v); 0 for none
  // Set after the files are laid out. After the run the owner gets read and write (and
  // search) back before anything is read or removed.
  std::vector<Permission> permissions;
  int umask = -1;  // the file-mode creation mask the program starts with; -1 keeps ours
  // Standard descriptors closed when the program starts: without care, the first files opened
  // would get their numbers.
  bool closedInput = false;
  bool closedOutput = false;
  bool closedError = false;
  // Console input that stays open: standard input is a pipe whose write end this holds while
  // the program runs. The pipe is closed when it returns, and input then ends.
  std::function<void(Dialogue&)> dialogue;
  Streams streams = Streams::kFiles;
  // For the Windows program, the command line after its name as Windows hands it to the
  // runtime, which splits it: it is started through a batch file, since wine would quote every
  // argument. The Linux program gets args, the split that the command line must give.
  std::string windowsCommandLine;
  // For the Windows program: batch lines run before it, such as one that sets a variable the
  // command line then names.
  std::string windowsBatchStart;
  // A folder of the run's directory for temporary files: TMPDIR names it, and for the Windows
  // program TMP and TEMP.
  std::string temporaryFolder;
};

struct Outcome {
  std::string out;
  std::string err;
  int exitCode = -1;
  // Every regular file in the directory and its folders afterwards, by its path there; links
  // are not followed.
  std::vector<File> files;
  std::vector<std::string> entries;       // every name in the directory afterwards, sorted
  std::map<std::string, unsigned> modes;  // the permission bits of every entry, by name
};

// The test's side of a run with a dialogue: it types, and watches what the program does.
// Every wait has a limit, so that a program that hangs fails the case rather than the suite.
class Dialogue {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // Made by runProgram for the program it has started.
  Dialogue(int input, int child, std::string dir, std::string out);
  Dialogue(const Dialogue&) = delete;
  Dialogue& operator=(const Dialogue&) = delete;

  void type(const std::string& text);
  // True when the program is still running after this long.
  bool stillRunningAfter(Milliseconds wait);
  // True when the program ends within the limit.
  bool endsWithin(Milliseconds limit);
  // True when standard output ends with text within the limit.
  bool showsWithin(const std::string& text, Milliseconds limit);
  // For a terminal: true when it reads raw, without the terminal's own line editing, within
  // the limit, as it does once a console host such as wine's has taken it.
  bool readsRawWithin(Milliseconds limit);
  std::string output() const;  // standard output so far
  // A file of the run's directory as it is now; nothing when it is not there.
  std::optional<std::string> file(const std::string& name) const;
  // The names in a folder of the run's directory as it is now, sorted.
  std::vector<std::string> namesIn(const std::string& folder) const;
  // Where the program's open descriptors lead now, as Linux's /proc tells it.
  std::vector<std::string> openFiles() const;
  // The path of a name of the run's directory.
  std::string path(const std::string& name) const;

  // Closes the input and waits for the program's end; gives its wait status.
  int finish();

 private:
  bool ended();

  int input_;  // the write end of the program's standard input
  int child_;
  std::string dir_;
  std::string out_;
  int status_ = 0;
  bool ended_ = false;
};

// Makes a fresh temporary directory, lays out setup, runs the program there and reads back
// the directory's files. A run that takes longer than a couple of minutes is killed.
Outcome runProgram(const Setup& setup);

// The contents of name after the run, or nothing when it is not a regular file there.
std::optional<std::string> fileIn(const Outcome& outcome, const std::string& name);

}  // namespace javapage::e2e
