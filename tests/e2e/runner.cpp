#include "runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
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

// Opens the named pipe for writing, as soon as a reader opens it, and writes bytes to it over
// and over until the reader has gone.
void feedUntilTheReaderGoes(const fs::path& fifo, const std::string& bytes) {
  int fd = ::open(fifo.c_str(), O_WRONLY);
  if (fd < 0) return;
  for (;;) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  ::close(fd);
}

// A writer still waiting for a reader that never came is let go, and then finds it gone.
void releaseWriter(const fs::path& fifo) {
  int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

// A pipe or terminal that the program writes to, read by a thread of the test's into the file
// that the outcome is read from. A slow one starts only once the program has had time to reach
// its first write, which then finds the stream full, and sleeps after each read, so that the
// program finds it full again and again. It reads until every writer has gone, or, once the
// program has ended, until nothing has come for a while: a process the program started may
// still hold the stream.
class StreamReader {
 public:
  // skip: how many bytes to drop first, those the test has filled a pipe with. stopped: a
  // terminal whose output the test has stopped, for the reader to start before it reads.
  StreamReader(int fd, std::size_t skip, const fs::path& to, bool slow, int stopped = -1)
      : fd_(fd), thread_([=, this] { copy(skip, to, slow, stopped); }) {}
  ~StreamReader() {
    programEnded_ = true;
    thread_.join();
    ::close(fd_);
  }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

 private:
  void copy(std::size_t skip, const fs::path& to, bool slow, int stopped) {
    constexpr int kQuietMs = 5000;
    int file = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (stopped >= 0) {
      ::tcflow(stopped, TCOON);
      ::close(stopped);  // else the terminal would never tell that its writers have gone
    }
    char bytes[4096];
    for (int quiet = 0; quiet < kQuietMs;) {
      pollfd ready{.fd = fd_, .events = POLLIN, .revents = 0};
      if (::poll(&ready, 1, 100) == 0) {
        if (programEnded_) quiet += 100;
        continue;
      }
      const ssize_t n = ::read(fd_, bytes, sizeof bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the end of a pipe; EIO from a terminal without a writer
      quiet = 0;
      std::size_t skipped = std::min(skip, static_cast<std::size_t>(n));
      skip -= skipped;
      for (const char* data = bytes + skipped; file >= 0 && data < bytes + n;) {
        const ssize_t written = ::write(file, data, static_cast<std::size_t>(bytes + n - data));
        if (written <= 0) break;
        data += written;
      }
      if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (file >= 0) ::close(file);
  }

  int fd_;
  std::atomic<bool> programEnded_{false};
  std::thread thread_;
};

// Writes to a non-blocking fd until it takes no more; gives how many bytes it took.
std::size_t fill(int fd) {
  const std::string bytes(4096, 'f');
  std::size_t filled = 0;
  for (;;) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return filled;
    filled += static_cast<std::size_t>(n);
  }
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A new pseudo-terminal, wide enough that no line the tests show wraps. Gives its two ends.
std::pair<int, int> openTerminal() {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  winsize size{.ws_row = 50, .ws_col = 250, .ws_xpixel = 0, .ws_ypixel = 0};
  ::ioctl(slave, TIOCSWINSZ, &size);
  return {master, slave};
}

// A path as the Windows program under wine sees it: wine's drive Z: is the root.
std::string windowsPath(const fs::path& path) {
  std::string text = "Z:" + fs::absolute(path).string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// The batch file that starts the Windows program with the setup's command line and, when it
// names one, the temporary folder. The folder's name reaches cmd through the environment,
// since cmd reads a batch file in the console's code page.
std::string withoutLinesStarting(const std::string& text, const std::string& start) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, start.size(), start) != 0) kept.append(text, at, end - at);
    at = end;
  }
  return kept;
}

std::string batchFile(const std::string& program, const Setup& setup) {
  std::string commandLine = setup.windowsCommandLine;
  if (commandLine.empty()) {
    for (const std::string& arg : setup.args) {
      if (std::any_of(arg.begin(), arg.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '%';
          })) {
        throw std::logic_error("an argument that a batch file cannot hold: " + arg);
      }
      commandLine += (commandLine.empty() ? "\"" : " \"") + arg + "\"";
    }
  }
  std::string text = setup.windowsBatchStart;
  if (!setup.temporaryFolder.empty()) {
    text += "@set TMP=%JAVAPAGE_TMP%\r\n@set TEMP=%JAVAPAGE_TMP%\r\n";
  }
  text += "@\"" + windowsPath(program) + "\" " + commandLine + "\r\n";
  text += "@exit /b %errorlevel%\r\n";
  return text;
}

// Runs argv with dir as working directory; standard input comes from a file, or from a pipe
// (non-blocking, or held by the setup's dialogue), or from a terminal; standard output and
// standard error go as the setup's streams say.
int runIn(const fs::path& dir, const std::vector<std::string>& argv, const Setup& setup,
          const fs::path& in, const fs::path& out, const fs::path& err) {
  const bool terminal = setup.streams == Streams::kTerminal;
  if (terminal && !setup.dialogue) throw std::logic_error("a terminal's input needs a dialogue");
  int pipeEnds[2] = {-1, -1};
  const bool inputPipe = !terminal && (setup.nonBlockingInput || setup.dialogue);
  if (inputPipe && ::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  if (setup.nonBlockingInput) {
    // The flag belongs to the read end's open file, which the child shares.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  }
  // Standard output and standard error when they are not files: the program's ends, and the
  // readers of the others.
  int outEnd = -1;
  int errEnd = -1;
  std::vector<std::unique_ptr<StreamReader>> readers;
  int terminalMaster = -1;
  if (setup.streams == Streams::kNonBlockingPipes) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    outEnd = outPipe[1];
    errEnd = errPipe[1];
    setNonBlocking(outEnd);
    setNonBlocking(errEnd);
    std::size_t outFilled = fill(outEnd);
    std::size_t errFilled = fill(errEnd);
    readers.push_back(std::make_unique<StreamReader>(outPipe[0], outFilled, out, true));
    readers.push_back(std::make_unique<StreamReader>(errPipe[0], errFilled, err, true));
  } else if (setup.streams != Streams::kFiles) {
    auto [master, slave] = openTerminal();
    if (setup.streams == Streams::kNonBlockingTerminal) {
      termios mode{};
      ::tcgetattr(slave, &mode);
      ::cfmakeraw(&mode);
      ::tcsetattr(slave, TCSANOW, &mode);
      setNonBlocking(slave);
      // Stopped, as by Ctrl-S: a write finds no room until the reader starts the output.
      ::tcflow(slave, TCOOFF);
      readers.push_back(
          std::make_unique<StreamReader>(master, 0, out, true, ::fcntl(slave, F_DUPFD_CLOEXEC, 0)));
    } else {
      terminalMaster = ::fcntl(master, F_DUPFD_CLOEXEC, 0);
      readers.push_back(std::make_unique<StreamReader>(master, 0, out, false));
    }
    outEnd = slave;
    errEnd = slave;
  }
  // Made before the fork: the child of a process with threads may not allocate.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  // Wine would make files of its own in the folder TMPDIR names: the Windows program's batch
  // file sets TMP and TEMP instead.
  if (!setup.temporaryFolder.empty() && programUnderTest().windows) {
    environment.push_back("JAVAPAGE_TMP=" + windowsPath(dir / setup.temporaryFolder));
  } else if (!setup.temporaryFolder.empty()) {
    environment.push_back("TMPDIR=" + (dir / setup.temporaryFolder).string());
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::thread> fifoReaders;
  for (const std::string& fifo : setup.fifos) {
    fifoReaders.emplace_back(readEarlyAndClose, dir / fifo);
  }
  if (!setup.feeds.empty()) ::signal(SIGPIPE, SIG_IGN);  // a reader that has gone ends a feed
  for (const File& feed : setup.feeds) {
    fifoReaders.emplace_back(feedUntilTheReaderGoes, dir / feed.name, feed.bytes);
  }
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (terminal && (::setsid() < 0 || ::ioctl(outEnd, TIOCSCTTY, 0) != 0)) ::_exit(126);
    int inFd = terminal ? outEnd : inputPipe ? pipeEnds[0] : ::open(in.c_str(), O_RDONLY);
    int outFd = outEnd >= 0 ? outEnd : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = errEnd >= 0        ? errEnd
                : setup.oneConsole ? outFd
                                   : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
        ::dup2(errFd, 2) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(126);
    }
    if (inputPipe) ::close(pipeEnds[1]);  // else input would never end
    if (setup.closedInput) ::close(0);
    if (setup.closedOutput) ::close(1);
    if (setup.closedError) ::close(2);
    if (setup.umask >= 0) ::umask(static_cast<mode_t>(setup.umask));
    limit(RLIMIT_FSIZE, setup.fileSizeLimit);
    limit(RLIMIT_AS, setup.addressSpaceLimit);
    // The program starts with the signals' default actions, whatever the tests were started
    // with: what it does about them is its own.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::alarm(kRunTimeoutSeconds);  // survives exec: a hanging program is killed
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  // The program's ends are its own now, so that the readers see the end once it has gone.
  if (outEnd >= 0) ::close(outEnd);
  if (errEnd >= 0 && errEnd != outEnd) ::close(errEnd);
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
    if (inputPipe) ::close(pipeEnds[0]);
    Dialogue dialogue(terminal ? terminalMaster : pipeEnds[1], child, dir.string(), out.string());
    setup.dialogue(dialogue);
    // Input that ends does not end a terminal's program: a dialogue that has failed half-way
    // leaves it waiting.
    if (terminal && !dialogue.endsWithin(std::chrono::seconds(30))) ::kill(child, SIGKILL);
    status = dialogue.finish();
  } else {
    if (terminalMaster >= 0) ::close(terminalMaster);
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
  }
  readers.clear();  // once they have read all there is
  for (const std::string& fifo : setup.fifos) releaseReader(dir / fifo);
  for (const File& feed : setup.feeds) releaseWriter(dir / feed.name);
  for (std::thread& reader : fifoReaders) reader.join();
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
  for (const Link& link : setup.hardLinks) fs::create_hard_link(dir / link.target, dir / link.name);
  for (const std::string& fifo : setup.fifos) {
    if (::mkfifo((dir / fifo).c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
  }
  for (const File& feed : setup.feeds) {
    if (::mkfifo((dir / feed.name).c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
  }
  for (const Permission& p : setup.permissions) {
    fs::permissions(dir / p.name, static_cast<fs::perms>(p.mode));
  }
  writeFile(root / "stdin", setup.input);

  std::vector<std::string> argv = program.launcher;
  if (program.windows && !(setup.windowsCommandLine.empty() && setup.temporaryFolder.empty() &&
                           setup.windowsBatchStart.empty())) {
    writeFile(root / "run.bat", batchFile(program.path, setup));
    argv.insert(argv.end(), {"cmd", "/c", windowsPath(root / "run.bat")});
  } else {
    argv.push_back(fs::absolute(program.path).string());
    argv.insert(argv.end(), setup.args.begin(), setup.args.end());
  }

  Outcome outcome;
  const fs::path in = setup.inputFrom.empty() ? root / "stdin" : dir / setup.inputFrom;
  outcome.exitCode = runIn(dir, argv, setup, in, root / "stdout", root / "stderr");
  outcome.out = readFile(root / "stdout");
  if (!setup.oneConsole) outcome.err = readFile(root / "stderr");
  // What wine says of its own, such as that a volume's label cannot be read when a batch lists
  // a folder, goes to the same standard error; no line of the program's starts so.
  if (program.windows && !setup.windowsBatchStart.empty()) {
    outcome.err = withoutLinesStarting(outcome.err, "wine: ");
  }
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
    outcome.entries.push_back(entry.path().filename().string());
  }
  // A link is never read through: it may loop or lead out of the directory.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_symlink() && entry.is_regular_file()) {
      outcome.files.push_back({fs::relative(entry.path(), dir).string(), readFile(entry.path())});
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

bool Dialogue::readsRawWithin(Milliseconds limit) {
  auto raw = [&] {
    termios mode{};
    return ::tcgetattr(input_, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
  };
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!raw() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(Milliseconds(5));
  }
  return raw();
}

std::string Dialogue::output() const { return readFile(out_); }

std::vector<std::string> Dialogue::namesIn(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(dir_) / folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Dialogue::openFiles() const {
  std::vector<std::string> names;
  const fs::path descriptors = "/proc/" + std::to_string(child_) + "/fd";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(descriptors, error)) {
    names.push_back(fs::read_symlink(entry.path(), error).string());
  }
  return names;
}

std::string Dialogue::path(const std::string& name) const {
  return (fs::path(dir_) / name).string();
}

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
