// A source that comes slowly, through a pipe, into a page that is read as it is written: each
// line is converted as it comes and reaches the page's reader at its flush.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../example_keywords.h"
#include "runner.h"
#include "support/temporary_directory.h"

namespace javapage::e2e {
namespace {

using testing_support::TemporaryDirectory;

constexpr int kWaitMs = 10'000;  // for each line; only a program that holds a line back waits

std::size_t lineEnds(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Reads from fd into received until it holds lines line ends, or the wait runs out.
bool readLines(int fd, std::string& received, std::size_t lines) {
  char bytes[4096];
  while (lineEnds(received) < lines) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, kWaitMs) <= 0) return false;
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) return false;
    received.append(bytes, static_cast<std::size_t>(n));
  }
  return true;
}

std::string readToEnd(int fd) {
  std::string received;
  char bytes[4096];
  for (ssize_t n; (n = ::read(fd, bytes, sizeof bytes)) > 0;) {
    received.append(bytes, static_cast<std::size_t>(n));
  }
  return received;
}

// The program and the test's ends of its two pipes; a test that fails part-way leaves
// neither running nor open.
struct PipedRun {
  pid_t child = -1;
  int sourcePipe = -1;
  int pagePipe = -1;
  ~PipedRun() {
    if (sourcePipe >= 0) ::close(sourcePipe);
    if (pagePipe >= 0) ::close(pagePipe);
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
};

TEST(Streaming, EachLineReachesAPipedPageBeforeTheNextComes) {
  const Program& program = programUnderTest();
  if (program.windows) GTEST_SKIP() << "needs named pipes";
  std::vector<std::string> lines;
  std::string source;
  for (int number = 1; number <= 200; ++number) {
    lines.push_back("\tint x" + std::to_string(number) + " = \"<" + std::to_string(number) +
                    ">\"; // line " + std::to_string(number) + "\n");
    source += lines.back();
  }

  TemporaryDirectory dir;
  dir.write("keyWords.txt", testing_support::kExampleKeywords);
  ASSERT_EQ(::mkfifo((dir / "S.java").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "P.html").c_str(), 0600), 0);
  std::vector<std::string> words = program.launcher;
  words.insert(words.end(), {std::filesystem::absolute(program.path), "S.java", "P.html"});
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  PipedRun run;
  run.child = ::fork();
  ASSERT_GE(run.child, 0);
  if (run.child == 0) {
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::dup2(nothing, 0);
    ::dup2(nothing, 1);
    ::dup2(nothing, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // The page's reader is there before the program opens the page; the source's writer comes
  // once the program has opened the source, unless the program ends first.
  run.pagePipe = ::open((dir / "P.html").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(run.pagePipe, 0);
  for (int waited = 0; run.sourcePipe < 0 && waited < kWaitMs; ++waited) {
    run.sourcePipe = ::open((dir / "S.java").c_str(), O_WRONLY | O_NONBLOCK);
    if (run.sourcePipe < 0) {
      int status = 0;
      ASSERT_EQ(::waitpid(run.child, &status, WNOHANG), 0) << "the program ended at once";
      ::usleep(1000);
    }
  }
  ASSERT_GE(run.sourcePipe, 0) << "the program did not open the source";
  ::fcntl(run.sourcePipe, F_SETFL, 0);
  ::fcntl(run.pagePipe, F_SETFL, 0);

  // The page's head ends its first line, "<pre>" and the source's first line.
  constexpr std::size_t kHeadLineEnds = 5;
  std::string received;
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string& line = lines[number - 1];
    ASSERT_EQ(::write(run.sourcePipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ASSERT_TRUE(readLines(run.pagePipe, received, kHeadLineEnds + number))
        << "the page did not get line " << number << " before line " << number + 1 << " came";
    EXPECT_EQ(lineEnds(received), kHeadLineEnds + number) << "no more than line " << number;
  }
  ::close(std::exchange(run.sourcePipe, -1));
  received += readToEnd(run.pagePipe);
  int status = 0;
  const pid_t child = std::exchange(run.child, -1);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The page that the same source makes from a file.
  e2e::Setup fromFile;
  fromFile.args = {"S.java", "P.html"};
  fromFile.files = {{"keyWords.txt", testing_support::kExampleKeywords}, {"S.java", source}};
  EXPECT_EQ(received, fileIn(runProgram(fromFile), "P.html").value_or("(no page)"));
}

}  // namespace
}  // namespace javapage::e2e
