#include "runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace javapage::e2e {

namespace {

constexpr unsigned kRunTimeoutSeconds = 180;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path freshDirectory() {
  std::string pattern = (fs::temp_directory_path() / "javapage-e2e-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Runs argv with dir as working directory; the three streams go to and come from files.
int runIn(const fs::path& dir, const std::vector<std::string>& argv, const fs::path& in,
          const fs::path& out, const fs::path& err, bool oneConsole) {
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int inFd = ::open(in.c_str(), O_RDONLY);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = oneConsole ? outFd : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
        ::dup2(errFd, 2) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(126);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::alarm(kRunTimeoutSeconds);  // survives exec: a hanging program is killed
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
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
  fs::path root = freshDirectory();
  fs::path dir = root / "run";
  fs::create_directory(dir);
  for (const std::string& name : setup.directories) fs::create_directories(dir / name);
  for (const File& file : setup.files) writeFile(dir / file.name, file.bytes);
  for (const Link& link : setup.links) fs::create_symlink(link.target, dir / link.name);
  writeFile(root / "stdin", setup.input);

  std::vector<std::string> argv = program.launcher;
  argv.push_back(fs::absolute(program.path).string());
  argv.insert(argv.end(), setup.args.begin(), setup.args.end());

  Outcome outcome;
  outcome.exitCode =
      runIn(dir, argv, root / "stdin", root / "stdout", root / "stderr", setup.oneConsole);
  outcome.out = readFile(root / "stdout");
  if (!setup.oneConsole) outcome.err = readFile(root / "stderr");
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    outcome.entries.push_back(name);
    // A link is never read through: it may loop or lead out of the directory.
    if (!entry.is_symlink() && entry.is_regular_file()) {
      outcome.files.push_back({name, readFile(entry.path())});
    }
  }
  std::sort(outcome.entries.begin(), outcome.entries.end());
  fs::remove_all(root);
  return outcome;
}

std::optional<std::string> fileIn(const Outcome& outcome, const std::string& name) {
  for (const File& file : outcome.files) {
    if (file.name == name) return file.bytes;
  }
  return std::nullopt;
}

std::string crlf(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace javapage::e2e
