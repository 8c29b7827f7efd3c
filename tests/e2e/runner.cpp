#include "runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/temporary_directory.h"

namespace fs = std::filesystem;

namespace javapage::e2e {

namespace {

constexpr unsigned kRunTimeoutSeconds = 180;

using testing_support::readFile;
using testing_support::TemporaryDirectory;
using testing_support::writeFile;

void limit(int resource, std::uint64_t bytes) {
  if (bytes == 0) return;
  rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (::setrlimit(resource, &value) != 0) ::_exit(126);
}

// Opens the named pipe for reading, as soon as a writer opens it, takes at most its first
// 100 bytes and closes it while the writer may still be writing.
void readEarlyAndClose(const fs::path& fifo) {
  int fd = ::open(fifo.c_str(), O_RDONLY);
  if (fd < 0) return;
  char bytes[100];
  while (::read(fd, bytes, sizeof bytes) < 0 && errno == EINTR) {
  }
  ::close(fd);
}

// A reader still waiting for a writer that never came is let go.
void releaseReader(const fs::path& fifo) {
  int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

// Runs argv with dir as working directory; the three streams go to and come from files, or
// standard input from a pipe: non-blocking, or held by the setup's dialogue.
int runIn(const fs::path& dir, const std::vector<std::string>& argv, const Setup& setup,
          const fs::path& in, const fs::path& out, const fs::path& err) {
  int pipeEnds[2] = {-1, -1};
  const bool inputPipe = setup.nonBlockingInput || setup.dialogue;
  if (inputPipe && ::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  if (setup.nonBlockingInput) {
    // The flag belongs to the read end's open file, which the child shares.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  }
  // Made before the fork: the child of a process with threads may not allocate.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::thread> readers;
  for (const std::string& fifo : setup.fifos) readers.emplace_back(readEarlyAndClose, dir / fifo);
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int inFd = inputPipe ? pipeEnds[0] : ::open(in.c_str(), O_RDONLY);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = setup.oneConsole ? outFd : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
        ::dup2(errFd, 2) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(126);
    }
    if (inputPipe) ::close(pipeEnds[1]);  // else input would never end
    if (setup.closedInput) ::close(0);
    if (setup.umask >= 0) ::umask(static_cast<mode_t>(setup.umask));
    limit(RLIMIT_FSIZE, setup.fileSizeLimit);
    limit(RLIMIT_AS, setup.addressSpaceLimit);
    // The program starts with the signals' default actions, whatever the tests were started
    // with: what it does about them is its own.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::alarm(kRunTimeoutSeconds);  // survives exec: a hanging program is killed
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (setup.nonBlockingInput) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that has gone must not end the tests
    ::close(pipeEnds[0]);
    // Long enough for the program to reach its first read, which then finds no input yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const char* data = setup.input.data();
    std::size_t left = setup.input.size();
    while (left > 0) {
      ssize_t n = ::write(pipeEnds[1], data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the program has gone
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(pipeEnds[1]);
  }
  int status = 0;
  if (setup.dialogue) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that has gone must not end the tests
    ::close(pipeEnds[0]);
    Dialogue dialogue(pipeEnds[1], child, dir.string(), out.string());
    setup.dialogue(dialogue);
    status = dialogue.finish();
  } else {
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
  }
  for (const std::string& fifo : setup.fifos) releaseReader(dir / fifo);
  for (std::thread& reader : readers) reader.join();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

Program& programUnderTest() {
  static Program program;
  return program;
}

Outcome runProgram(const Setup& setup) {
  const Program& program = programUnderTest();
  TemporaryDirectory root("javapage-e2e");
  fs::path dir = root / "run";
  fs::create_directory(dir);
  for (const std::string& name : setup.directories) fs::create_directories(dir / name);
  for (const File& file : setup.files) writeFile(dir / file.name, file.bytes);
  for (const Link& link : setup.links) fs::create_symlink(link.target, dir / link.name);
  for (const std::string& fifo : setup.fifos) {
    if (::mkfifo((dir / fifo).c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
  }
  for (const Permission& p : setup.permissions) {
    fs::permissions(dir / p.name, static_cast<fs::perms>(p.mode));
  }
  writeFile(root / "stdin", setup.input);

  std::vector<std::string> argv = program.launcher;
  argv.push_back(fs::absolute(program.path).string());
  argv.insert(argv.end(), setup.args.begin(), setup.args.end());

  Outcome outcome;
  outcome.exitCode = runIn(dir, argv, setup, root / "stdin", root / "stdout", root / "stderr");
  outcome.out = readFile(root / "stdout");
  if (!setup.oneConsole) outcome.err = readFile(root / "stderr");
  for (const auto& entry : fs::directory_iterator(dir)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) == 0) {
      outcome.modes[entry.path().filename().string()] = info.st_mode & 07777;
    }
  }
  for (const Permission& p : setup.permissions) {
    auto owner = fs::perms::owner_read | fs::perms::owner_write;
    if (fs::is_directory(dir / p.name)) owner |= fs::perms::owner_exec;
    fs::permissions(dir / p.name, owner, fs::perm_options::add);
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    outcome.entries.push_back(name);
    // A link is never read through: it may loop or lead out of the directory.
    if (!entry.is_symlink() && entry.is_regular_file()) {
      outcome.files.push_back({name, readFile(entry.path())});
    }
  }
  std::sort(outcome.entries.begin(), outcome.entries.end());
  return outcome;
}

Dialogue::Dialogue(int input, int child, std::string dir, std::string out)
    : input_(input), child_(child), dir_(std::move(dir)), out_(std::move(out)) {}

void Dialogue::type(const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(input_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program has gone, which the case then sees
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

bool Dialogue::ended() {
  if (!ended_) ended_ = ::waitpid(child_, &status_, WNOHANG) == child_;
  return ended_;
}

bool Dialogue::stillRunningAfter(Milliseconds wait) {
  std::this_thread::sleep_for(wait);
  return !ended();
}

bool Dialogue::endsWithin(Milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(Milliseconds(5));
  }
  return ended();
}

bool Dialogue::showsWithin(const std::string& text, Milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!output().ends_with(text) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(Milliseconds(5));
  }
  return output().ends_with(text);
}

std::string Dialogue::output() const { return readFile(out_); }

std::optional<std::string> Dialogue::file(const std::string& name) const {
  fs::path path = fs::path(dir_) / name;
  if (!fs::is_regular_file(path)) return std::nullopt;
  return readFile(path);
}

int Dialogue::finish() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  while (!ended_ && ::waitpid(child_, &status_, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ended_ = true;
  return status_;
}

std::optional<std::string> fileIn(const Outcome& outcome, const std::string& name) {
  for (const File& file : outcome.files) {
    if (file.name == name) return file.bytes;
  }
  return std::nullopt;
}

}  // namespace javapage::e2e
