// Faults that real files seldom show on demand, made through the platform's system calls:
// a read that fails part-way, a write that makes no progress, input that is not ready yet,
// no room for temporary files. What the program does then, from the text layer to the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "convert/document_writer.h"
#include "convert/page_line.h"
#include "driver/run.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/text_buffer.h"
#include "platform/text_file.h"
#include "report/spilling_long_lines.h"
#include "report/summary.h"
#include "site/site_run.h"
#include "support/conversion.h"
#include "support/crlf.h"
#include "support/page_frame.h"
#include "support/page_model.h"
#include "support/read_line.h"
#include "support/temporary_directory.h"
#include "support/text_sinks.h"

namespace fs = std::filesystem;

namespace javapage {
namespace {

// Replaces the system calls for one test and puts the real ones back afterwards.
class FaultySystem {
 public:
  FaultySystem() : saved_(os::systemCalls()) {}
  ~FaultySystem() { os::systemCalls() = saved_; }
  FaultySystem(const FaultySystem&) = delete;
  FaultySystem& operator=(const FaultySystem&) = delete;
  os::SystemCalls& calls() { return os::systemCalls(); }
  const os::SystemCalls& real() const { return saved_; }

 private:
  os::SystemCalls saved_;
};

// Reads fail with EIO once the file position has reached this many bytes, as on a disk that
// fails part-way.
off_t failingFrom = 0;

long readFailingPartWay(int fd, char* data, std::size_t size) {
  if (::lseek(fd, 0, SEEK_CUR) >= failingFrom) {
    errno = EIO;
    return -1;
  }
  return static_cast<long>(::read(fd, data, size));
}

long writeNothing(int, const char*, std::size_t) { return 0; }

long readOneByte(int fd, char* data, std::size_t size) {
  return static_cast<long>(::read(fd, data, size > 0 ? 1 : 0));
}

long writeOneByte(int fd, const char* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size > 0 ? 1 : 0));
}

// Each write takes all but the last byte; a write of one byte takes it.
long writeAllButTheLastByte(int fd, const char* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size > 1 ? size - 1 : size));
}

// The same, but the write of the one byte left fails, as on a disk that has just filled up.
long writeAllButTheLastByteThenFail(int fd, const char* data, std::size_t size) {
  if (size <= 1) {
    errno = EIO;
    return -1;
  }
  return static_cast<long>(::write(fd, data, size - 1));
}

// A signal caught by a handler installed without SA_RESTART makes the read or write it
// interrupts fail with EINTR: here every other call.
int interruptions = 0;

long readInterruptedEveryOther(int fd, char* data, std::size_t size) {
  if (++interruptions % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  return static_cast<long>(::read(fd, data, size));
}

long writeInterruptedEveryOther(int fd, const char* data, std::size_t size) {
  if (++interruptions % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  return static_cast<long>(::write(fd, data, size));
}

int noTemporaryFile() { return os::kNoFile; }

// Writes only until the file holds this many bytes, then fails as a full disk does.
off_t writableUpTo = 0;

long writeUntilFull(int fd, const char* data, std::size_t size) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at + static_cast<off_t>(size) > writableUpTo) {
    errno = ENOSPC;
    return -1;
  }
  return static_cast<long>(::write(fd, data, size));
}

// Closes the descriptor, but reports an error for a file open for writing only, as a network
// file system does for a write that fails only when the file is closed.
int closeFailingForWrittenFiles(int fd) {
  const bool writing = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
  const int closed = ::close(fd);
  if (closed != 0 || !writing) return closed;
  errno = EIO;
  return -1;
}

// The identities the same-file check is given in place of the system's.
os::FileIdentity identityOfOpen;
os::FileIdentity identityOfNamed;

bool identifyOpenAsSet(int, os::FileIdentity& identity) {
  identity = identityOfOpen;
  return true;
}

bool identifyNamedAsSet(const std::string&, os::FileIdentity& identity) {
  identity = identityOfNamed;
  return true;
}

using testing_support::entriesOf;
using testing_support::TemporaryDirectory;

struct PartWayCase {
  const char* name;
  std::size_t size;        // of the file, in bytes of "a\r\n" lines and a rest
  off_t failAt;            // reads fail from this position on
  std::size_t bufferSize;  // the read buffer's
  std::size_t textBytes;   // how many of the file's bytes are read before the failure
  bool failed;
};

TEST(TextReadBuf, AReadErrorEndsTheTextAndIsToldApartFromTheEnd) {
  const PartWayCase cases[] = {
      {.name = "fails at the first read",
       .size = 30,
       .failAt = 0,
       .bufferSize = 8,
       .textBytes = 0,
       .failed = true},
      {.name = "fails at the third read",
       .size = 30,
       .failAt = 16,
       .bufferSize = 8,
       .textBytes = 16,
       .failed = true},
      {.name = "fails inside the second buffer",
       .size = 30,
       .failAt = 10,
       .bufferSize = 8,
       .textBytes = 16,
       .failed = true},
      {.name = "ends at a buffer's end, then the next read fails",
       .size = 16,
       .failAt = 16,
       .bufferSize = 8,
       .textBytes = 16,
       .failed = true},
      {.name = "ends before the failing part",
       .size = 30,
       .failAt = 64,
       .bufferSize = 8,
       .textBytes = 30,
       .failed = false},
      {.name = "a CR LF across the failing read",
       .size = 30,
       .failAt = 2,
       .bufferSize = 2,
       .textBytes = 2,
       .failed = true},
  };
  std::string bytes;
  while (bytes.size() < 64) bytes += "a\r\n";
  for (const PartWayCase& c : cases) {
    TemporaryDirectory dir("javapage-faults");
    dir.write("f", bytes.substr(0, c.size));
    FaultySystem faults;
    failingFrom = c.failAt;
    faults.calls().read = readFailingPartWay;
    int fd = ::open((dir.path() / "f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    TextReadBuf buffer(c.bufferSize);
    buffer.attach(fd);
    const std::string text = testing_support::readRest(buffer);
    ::close(fd);
    // Text mode: CR LF reads as LF; a CR that the failure leaves last is kept.
    const std::string translated = model::readAsText(bytes.substr(0, c.textBytes));
    EXPECT_EQ(text, translated) << c.name;
    EXPECT_EQ(buffer.failed(), c.failed) << c.name;
  }
}

// An interrupted read or write is made again: nothing is lost, and nothing fails.
TEST(TextReadBuf, InterruptedReadsAndWritesAreMadeAgain) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  TemporaryDirectory dir("javapage-faults");
  dir.write("in", bytes);
  FaultySystem faults;
  interruptions = 0;
  faults.calls().read = readInterruptedEveryOther;
  faults.calls().write = writeInterruptedEveryOther;
  int fd = ::open((dir.path() / "in").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TextReadBuf buffer(16);
  buffer.attach(fd);
  const std::string text = testing_support::readRest(buffer);
  ::close(fd);
  EXPECT_EQ(text, model::readAsText(bytes));
  EXPECT_FALSE(buffer.failed());
  TextOutputFile out;
  out.open((dir.path() / "out").string());
  ASSERT_TRUE(out.isOpen());
  testing_support::putText(out.lines(), text);
  out.close();
  EXPECT_FALSE(out.fail());
  EXPECT_EQ(dir.read("out"), bytes);
  EXPECT_GT(interruptions, 2);
}

TEST(TextInputFile, ARealReadErrorIsKeptAfterClosing) {
  TextInputFile in;
  in.open("/proc/self/./mem");  // opens, but its first read fails with EIO
  ASSERT_TRUE(in.isOpen());
  std::string line;
  EXPECT_FALSE(testing_support::readLine(in.text(), line));
  in.close();
  EXPECT_TRUE(in.readFailed());
  in.open("/proc/self/./status");
  while (testing_support::readLine(in.text(), line)) {
  }
  in.close();
  EXPECT_FALSE(in.readFailed()) << "a new file starts without the old failure";
}

TEST(WriteAll, AWriteThatMakesNoProgressFails) {
  struct Case {
    const char* name;
    long (*write)(int, const char*, std::size_t);
    bool written;
  };
  const Case cases[] = {
      {.name = "no byte written", .write = writeNothing, .written = false},
      {.name = "one byte at a time", .write = writeOneByte, .written = true},
      {.name = "all but the last byte, then the last",
       .write = writeAllButTheLastByte,
       .written = true},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir("javapage-faults");
    std::string name = (dir.path() / "out").string();
    {
      FaultySystem faults;
      faults.calls().write = c.write;
      TextOutputFile out;
      out.open(name);
      ASSERT_TRUE(out.isOpen());
      testing_support::putText(out.lines(), "a\nb");
      out.close();
      EXPECT_EQ(!out.fail(), c.written) << c.name;
    }
    EXPECT_EQ(dir.read("out"), c.written ? "a\r\nb" : "") << c.name;
  }
}

bool noNameOfOpenFiles(int, std::string&) { return false; }

// "./" count times, then name: a link target that reads as name, as long as needed.
std::string padded(std::size_t count, const std::string& name) {
  std::string target;
  for (std::size_t i = 0; i < count; ++i) target += "./";
  target += name;
  return target;
}

struct LinkChain {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name, target
  std::string b = "B.java";                                // where the chain ends
};

std::vector<LinkChain> linkChains() {
  LinkChain shortLinks{.name = "short links past PATH_MAX", .links = {}};
  std::string from = "L0";
  for (int i = 1; i <= 30; ++i) {
    std::string next = i == 30 ? "B.java" : "L";
    if (i < 30) next += std::to_string(i);
    shortLinks.links.emplace_back(from, padded(100, next));
    from = next;
  }
  return {
      {.name = "one link", .links = {{"L0", "B.java"}}},
      {.name = "long targets",
       .links = {{"L0", padded(2000, "L1")}, {"L1", padded(60, "L2")}, {"L2", "B.java"}}},
      shortLinks,
      {.name = "three links through folders",
       .links = {{"L0", "sub/second.html"},
                 {"sub/second.html", "../old/third.html"},
                 {"old/third.html", "B.java"}},
       .b = "old/B.java"},
      {.name = "a target over 256 bytes", .links = {{"L0", padded(150, "B.java")}}},
      {.name = "an absolute target", .links = {{"L0", "/ABSOLUTE/B.java"}}},
  };
}

// What the page's name reaches is found by the system's own resolution, with /proc and without
// it, through any chain of links; opening it leaves it as it was.
TEST(PageFile, IsKnownByTheFileItsNameReaches) {
  for (const bool proc : {true, false}) {
    for (const LinkChain& chain : linkChains()) {
      SCOPED_TRACE(std::string(chain.name) + (proc ? "" : ", without /proc"));
      TemporaryDirectory dir("javapage-links");
      fs::create_directories(dir / "sub");
      fs::create_directories(dir / "old");
      dir.write(chain.b, "y\n");
      for (const auto& [name, target] : chain.links) {
        std::string resolved = target;
        if (resolved.starts_with("/ABSOLUTE/")) resolved = (dir / "B.java").string();
        fs::create_symlink(resolved, dir / name);
      }
      FaultySystem faults;
      if (!proc) faults.calls().nameOpen = noNameOfOpenFiles;
      const std::string page = (dir / "L0").string();
      EXPECT_TRUE(os::namesAsOpened(page).back().ends_with("B.java"));
      bool created = true;
      const int fd = os::openForWriting(page, created);
      ASSERT_NE(fd, os::kNoFile);
      EXPECT_FALSE(created);
      const std::optional<std::string> reached = os::nameOfOpenFile(fd, page);
      ASSERT_TRUE(reached.has_value());
      EXPECT_TRUE(reached->ends_with("B.java")) << *reached;
      if (proc) {
        EXPECT_EQ(*reached, (dir / chain.b).string());
      }
      os::closeFile(fd);
      EXPECT_EQ(dir.read(chain.b), "y\n");
    }
  }
}

// A link that points nowhere: the open makes the file it names, and only that file is ever
// removed again, while the link still leads to it.
TEST(PageFile, MadeThroughALinkThatPointsNowhereAndRemovedAgain) {
  TemporaryDirectory dir("javapage-links");
  fs::create_directories(dir / "sub");
  dir.write("B.java", "y\n");
  fs::create_symlink("sub/New.java", dir / "link.html");
  const std::string page = (dir / "link.html").string();
  EXPECT_EQ(os::namesAsOpened(page).back(), "New.java");
  bool created = false;
  int fd = os::openForWriting(page, created);
  ASSERT_NE(fd, os::kNoFile);
  EXPECT_TRUE(created);
  EXPECT_EQ(os::nameOfOpenFile(fd, page), (dir / "sub/New.java").string());
  os::removeCreatedFile(fd, page);
  os::closeFile(fd);
  EXPECT_FALSE(fs::exists(dir / "sub/New.java"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.html"));

  // Made, then the link turned to another file: that file is not the one made, and stays.
  fd = os::openForWriting(page, created);
  ASSERT_NE(fd, os::kNoFile);
  EXPECT_TRUE(created);
  fs::remove(dir / "link.html");
  fs::create_symlink("B.java", dir / "link.html");
  os::removeCreatedFile(fd, page);
  os::closeFile(fd);
  EXPECT_EQ(dir.read("B.java"), "y\n");
  EXPECT_TRUE(fs::exists(dir / "sub/New.java"));

  // A file that was there is opened as it is, not emptied and never counted as made.
  fd = os::openForWriting((dir / "B.java").string(), created);
  ASSERT_NE(fd, os::kNoFile);
  EXPECT_FALSE(created);
  os::closeFile(fd);
  EXPECT_EQ(dir.read("B.java"), "y\n");
}

// Two file systems may each hold a file of the same number, as a source in /tmp and a page in
// the home directory can: only the device and the number together tell a file.
TEST(IsSameFile, ComparesTheDeviceAndTheFileNumber) {
  struct Case {
    const char* name;
    os::FileIdentity open;
    os::FileIdentity named;
    bool same;
  };
  const Case cases[] = {
      {.name = "the same file", .open = {7, 42}, .named = {7, 42}, .same = true},
      {.name = "another file there", .open = {7, 42}, .named = {7, 43}, .same = false},
      {.name = "the same number on another device",
       .open = {7, 42},
       .named = {8, 42},
       .same = false},
  };
  FaultySystem faults;
  faults.calls().identifyOpen = identifyOpenAsSet;
  faults.calls().identifyNamed = identifyNamedAsSet;
  for (const Case& c : cases) {
    identityOfOpen = c.open;
    identityOfNamed = c.named;
    EXPECT_EQ(os::isSameFile(0, "Page.html"), c.same) << c.name;
  }
}

TEST(ReadSome, WaitsForInputOnANonBlockingPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(ends[1], "late", 4), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(ends[1]);
  });
  char bytes[16];
  EXPECT_EQ(os::readSome(ends[0], bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes, 4), "late");
  EXPECT_EQ(os::readSome(ends[0], bytes, sizeof bytes), 0) << "the pipe's real end";
  writer.join();
  ::close(ends[0]);
}

// A pipe whose write end is non-blocking and full, as an earlier program may leave a console.
struct FullPipe {
  FullPipe() {
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string bytes(4096, 'f');
    while (::write(ends[1], bytes.data(), bytes.size()) > 0) filled += bytes.size();
  }
  ~FullPipe() {
    for (int end : ends) {
      if (end >= 0) ::close(end);
    }
  }
  int ends[2] = {-1, -1};
  std::size_t filled = 0;
};

TEST(WriteAll, WaitsForRoomOnANonBlockingPipe) {
  FullPipe pipe;
  std::string data(1 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::string received;
  std::thread reader([&] {
    char bytes[4096];
    for (ssize_t n; (n = ::read(pipe.ends[0], bytes, sizeof bytes)) > 0;) {
      received.append(bytes, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  EXPECT_TRUE(os::writeAll(pipe.ends[1], data.data(), data.size()));
  ::close(std::exchange(pipe.ends[1], -1));
  reader.join();
  ASSERT_EQ(received.size(), pipe.filled + data.size());
  EXPECT_TRUE(received.substr(pipe.filled) == data) << "every byte, in order";
}

TEST(WriteAll, FailsRatherThanWaitsWhenTheReaderGoes) {
  os::ignoreWriteSignals();  // the write then fails with EPIPE, as it does in the program
  FullPipe pipe;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(std::exchange(pipe.ends[0], -1));
  });
  EXPECT_FALSE(os::writeAll(pipe.ends[1], "more", 4));
  reader.join();
}

// Where the temporary file stands: there, not to be made, full after its first bytes, or
// read and written a byte at a time.
enum class Spill { kFile, kNoFile, kFullAfterOneSpill, kOneByteAtATime };

TEST(SpillingLongLines, KeepsEveryEntryInOrderWithFewInMemory) {
  struct Case {
    const char* name;
    std::size_t bound;
    int count;
    Spill spill;
  };
  const Case cases[] = {
      {.name = "none", .bound = 3, .count = 0, .spill = Spill::kFile},
      {.name = "fewer than the bound", .bound = 3, .count = 2, .spill = Spill::kFile},
      {.name = "exactly the bound", .bound = 3, .count = 3, .spill = Spill::kFile},
      {.name = "one more than the bound", .bound = 3, .count = 4, .spill = Spill::kFile},
      {.name = "many, bound of one", .bound = 1, .count = 1000, .spill = Spill::kFile},
      {.name = "many, bound of three", .bound = 3, .count = 1000, .spill = Spill::kFile},
      {.name = "many, no temporary file", .bound = 3, .count = 1000, .spill = Spill::kNoFile},
      {.name = "many, the file fills up",
       .bound = 3,
       .count = 1000,
       .spill = Spill::kFullAfterOneSpill},
      {.name = "many, a byte a call", .bound = 3, .count = 100, .spill = Spill::kOneByteAtATime},
  };
  for (const Case& c : cases) {
    FaultySystem faults;
    if (c.spill == Spill::kNoFile) faults.calls().openTemporary = noTemporaryFile;
    if (c.spill == Spill::kFullAfterOneSpill) {
      writableUpTo = static_cast<off_t>(c.bound * sizeof(LongLine));
      faults.calls().write = writeUntilFull;
    }
    if (c.spill == Spill::kOneByteAtATime) {
      faults.calls().read = readOneByte;
      faults.calls().write = writeOneByte;
    }
    SpillingLongLines list(c.bound);
    std::vector<LongLine> expected;
    for (int i = 0; i < c.count; ++i) {
      LongLine line{3 * i + 1, 75 + i};
      list.append(line);
      expected.push_back(line);
      if (c.spill == Spill::kFile || c.spill == Spill::kOneByteAtATime) {
        ASSERT_LE(list.inMemory(), c.bound) << c.name;
      }
    }
    ASSERT_EQ(list.size(), expected.size()) << c.name;
    EXPECT_EQ(list.empty(), expected.empty()) << c.name;
    auto entries = entriesOf(list);
    ASSERT_EQ(entries.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(entries[i].lineNumber, expected[i].lineNumber) << c.name << ", entry " << i;
      ASSERT_EQ(entries[i].length, expected[i].length) << c.name << ", entry " << i;
    }
    EXPECT_EQ(entriesOf(list).size(), expected.size()) << c.name << ", read back twice";
    if (c.spill == Spill::kNoFile) {
      EXPECT_EQ(list.inMemory(), expected.size()) << c.name;
    }
    if (c.spill == Spill::kFullAfterOneSpill) {
      EXPECT_EQ(list.inMemory(), expected.size() - c.bound) << c.name;
    }
  }
}

// The temporary file's reads fail once it has been read this far; other files read as ever.
int temporaryFile = -1;
int (*realOpenTemporary)() = nullptr;

// Set before each use: a descriptor number is used again once it has been closed.
int openNotedTemporary() {
  temporaryFile = realOpenTemporary();
  return temporaryFile;
}

long readTemporaryFailingPartWay(int fd, char* data, std::size_t size) {
  if (fd == temporaryFile) return readFailingPartWay(fd, data, size);
  return static_cast<long>(::read(fd, data, size));
}

// The temporary file ends once it has been read this far, as a file cut short would.
long readTemporaryEndingEarly(int fd, char* data, std::size_t size) {
  if (fd == temporaryFile && ::lseek(fd, 0, SEEK_CUR) >= failingFrom) return 0;
  return static_cast<long>(::read(fd, data, size));
}

// The check of AFileThatCannotBeReadBackIsTold, for one way the file fails.
void checkReadBackFailure(FaultySystem& faults) {
  SpillingLongLines list(3);
  std::vector<LongLine> expected;
  for (int i = 0; i < 100; ++i) {
    expected.push_back({i + 1, 75 + i});
    list.append(expected.back());
  }
  std::vector<LongLine> visited;
  EXPECT_FALSE(list.visit([&visited](const LongLine& line) { visited.push_back(line); }));
  // The file's entries read before the failure, then the newest ones, from memory.
  ASSERT_GE(visited.size(), 10 + list.inMemory());
  ASSERT_LT(visited.size(), expected.size());
  const std::size_t fromFile = visited.size() - list.inMemory();
  for (std::size_t i = 0; i < visited.size(); ++i) {
    const LongLine& want =
        i < fromFile ? expected[i] : expected[expected.size() - visited.size() + i];
    ASSERT_EQ(visited[i].lineNumber, want.lineNumber) << "entry " << i;
  }

  faults.calls().read = faults.real().read;
  EXPECT_TRUE(list.visit([](const LongLine&) {})) << "read back whole once the file reads again";
}

// Entries that cannot be read back are told, not silently left out: those before the failure
// and those still in memory are visited all the same. A file that ends early is a failure too,
// not a read to be tried again for ever.
TEST(SpillingLongLines, AFileThatCannotBeReadBackIsTold) {
  for (auto* read : {readTemporaryFailingPartWay, readTemporaryEndingEarly}) {
    const bool ends = read == readTemporaryEndingEarly;
    SCOPED_TRACE(ends ? "the file ends early" : "a read fails");
    FaultySystem faults;
    temporaryFile = -1;
    realOpenTemporary = faults.real().openTemporary;
    faults.calls().openTemporary = openNotedTemporary;
    faults.calls().read = read;
    failingFrom = 10 * static_cast<off_t>(sizeof(LongLine));
    checkReadBackFailure(faults);
  }
}

// The temporary file goes to the folder TMPDIR names, or where the system keeps them when that
// folder takes none.
TEST(TemporaryFile, GoesWhereTmpdirSays) {
  TemporaryDirectory dir("javapage-tmpdir");
  const char* saved = ::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  struct Case {
    std::string tmpdir;
    std::string folder;  // where the file must be
  };
  const fs::path missing = dir.path() / "missing";
  for (const Case& c : {Case{dir.path().string(), dir.path().string()},
                        Case{missing.string(), P_tmpdir}, Case{"", P_tmpdir}}) {
    ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
    const int fd = os::openTemporaryFile();
    ASSERT_NE(fd, os::kNoFile) << c.tmpdir;
    std::string where;
    ASSERT_TRUE(os::systemCalls().nameOpen(fd, where));
    EXPECT_TRUE(where.starts_with(fs::path(c.folder).lexically_normal().string() + "/"))
        << "TMPDIR=" << c.tmpdir << ": " << where;
    EXPECT_EQ(::write(fd, "x", 1), 1);
    os::closeFile(fd);
  }
  if (saved) {
    ::setenv("TMPDIR", before.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

TEST(Summary, ListsSpilledLongLinesByteForByte) {
  std::string source;
  std::string listed;
  for (int i = 1; i <= 60; ++i) {
    std::size_t width = i % 3 == 0 ? 74 : 74 + static_cast<std::size_t>(i);
    source += std::string(width, 'x') + (i % 7 == 0 ? "\t" : "") + "\n";
    std::size_t shown = width + (i % 7 == 0 ? 4 - width % 4 : 0);
    if (shown > 74) {
      listed +=
          "\tLine number " + std::to_string(i) + ": " + std::to_string(shown) + " characters.\n";
    }
  }
  std::string summaries[2];
  for (std::size_t bound : {std::size_t{2}, SpillingLongLines::kMemoryBound}) {
    auto list = std::make_unique<SpillingLongLines>(bound);
    const SpillingLongLines& spilling = *list;
    ConversionStats stats{.longLines = std::move(list)};
    testing_support::MemoryBlocks in(source);
    testing_support::MemorySink page;
    writePage(in, page, "P.html", {}, stats, nullptr);
    std::string& summary = summaries[bound == 2 ? 0 : 1];
    testing_support::MemoryConsoleOutput out(summary);
    printSummary("P.java", out, stats);
    out.flush();
    if (bound == 2) {
      EXPECT_LE(spilling.inMemory(), 2u);
    }
  }
  EXPECT_EQ(summaries[0], summaries[1]);
  EXPECT_EQ(summaries[0].substr(summaries[0].find("The following")),
            testing_support::crlf("The following lines are longer than 74 characters:\n" + listed));
}

// The whole run, in a directory of its own, with a source whose reads fail after its first
// 64 KiB: the page keeps the lines read before and its end.
struct RunOutcome {
  int exitCode;
  std::string out;
  std::string err;
  std::string page;
};

// The whole run on source, with the faults that makeFaults sets in the system calls.
RunOutcome runWithFaults(const std::string& source,
                         const std::function<void(FaultySystem&)>& makeFaults) {
  TemporaryDirectory dir("javapage-faults");
  dir.write("keyWords.txt", "0 c: green t: black b: white s: black n: purple l: no\n");
  dir.write("A.java", source);
  fs::path here = fs::current_path();
  fs::current_path(dir.path());
  FaultySystem faults;
  makeFaults(faults);
  RunOutcome outcome{};
  {
    Console console("", outcome.out, outcome.err);
    const char* argv[] = {"javapage", "A.java"};
    outcome.exitCode = run(2, argv, console);
  }
  fs::current_path(here);
  outcome.page = dir.read("A.html");
  return outcome;
}

RunOutcome runWithSource(const std::string& source, long (*write)(int, const char*, std::size_t),
                         int (*close)(int) = nullptr) {
  return runWithFaults(source, [write, close](FaultySystem& faults) {
    failingFrom = 64 * 1024;
    faults.calls().read = readFailingPartWay;
    if (write) faults.calls().write = write;
    if (close) faults.calls().close = close;
  });
}

TEST(Run, ASourceThatFailsPartWayIsAFailedRun) {
  std::string source;
  while (source.size() < 200 * 1024) source += "line " + std::to_string(source.size()) + "\n";
  RunOutcome outcome = runWithSource(source, nullptr);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "Press Enter to exit program...");
  EXPECT_EQ(outcome.err, testing_support::crlf("The .java file could not be read.\n"
                                               "There was a problem. Closing program.\n"));
  // The lines of the first 64 KiB, the last of them cut where the reading stopped.
  std::string read = source.substr(0, 64 * 1024);
  EXPECT_TRUE(outcome.page == testing_support::crlf(testing_support::framedPage({"A.html"}, read)))
      << outcome.page.substr(0, 200) << "..." << outcome.page.substr(outcome.page.size() - 200);

  // A page that fails first ends the reading before the source's own failure comes.
  RunOutcome both = runWithSource(source, writeNothing);
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.out, "Press Enter to exit program...");
  EXPECT_EQ(both.err, testing_support::crlf("The .html file could not be written.\n"
                                            "There was a problem. Closing program.\n"));
  EXPECT_EQ(both.page, "");
}

// A write that leaves the last byte: the rest is written by the next write, or its failure
// is the page's. The file then ends one byte short, and the run says so.
TEST(WriteAll, TheLastByteLeftByAShortWriteIsWrittenOrItsFailureReported) {
  {
    TemporaryDirectory dir("javapage-faults");
    std::string name = (dir.path() / "out").string();
    FaultySystem faults;
    faults.calls().write = writeAllButTheLastByteThenFail;
    TextOutputFile out;
    out.open(name);
    ASSERT_TRUE(out.isOpen());
    testing_support::putText(out.lines(), "a\nb");
    out.close();
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(dir.read("out"), "a\r\n");
  }
  // The page of the same run with whole writes, and where its first write ends.
  const std::string page = runWithSource("x\n", nullptr).page;
  ASSERT_NE(page.find("<pre>x\r\n"), std::string::npos) << page;
  const std::size_t firstWrite = page.find("<pre>x\r\n") + 8;
  RunOutcome written = runWithSource("x\n", writeAllButTheLastByte);
  EXPECT_EQ(written.exitCode, 0);
  EXPECT_EQ(written.err, "");
  EXPECT_EQ(written.page, page);

  RunOutcome failed = runWithSource("x\n", writeAllButTheLastByteThenFail);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, "Press Enter to exit program...");
  EXPECT_EQ(failed.err, testing_support::crlf("The .html file could not be written.\n"
                                              "There was a problem. Closing program.\n"));
  EXPECT_EQ(failed.page, page.substr(0, firstWrite - 1)) << "the first write but its last byte";
}

// Writes of the site page whose title names B.html fail as on a full disk.
long writeFailingForPageB(int fd, const char* data, std::size_t size) {
  if (std::string_view(data, size).find("<title>B.html</title>") != std::string_view::npos) {
    errno = ENOSPC;
    return -1;
  }
  return static_cast<long>(::write(fd, data, size));
}

// A site page that meets a full disk is a failed source, reported with the system's reason and
// listed in the index; it leaves no part of itself, and the other pages are whole. A page that
// was there before, from an earlier run, keeps its bytes: a new page that fails is removed, an
// old one is only ever replaced whole.
TEST(Site, APageOnAFullDiskFailsAloneAndLeavesNothing) {
  TemporaryDirectory dir("javapage-site-faults");
  fs::create_directory(dir / "src");
  dir.write("src/A.java", "class A {}\n");
  dir.write("src/B.java", "class B {}\n");
  dir.write("src/C.java", "class C {}\n");
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  for (const bool pagesThere : {false, true}) {
    SCOPED_TRACE(pagesThere ? "over the pages of an earlier run" : "into a new folder");
    std::string oldB;
    if (pagesThere) {
      fs::remove_all(dir.path() / "site");
      const char* argv[] = {"javapage-site", "-q", "src"};
      EXPECT_EQ(site::siteMain(3, argv), 0);
      oldB = dir.read("site/B.html");
    }
    int status = 0;
    {
      FaultySystem faults;
      faults.calls().write = writeFailingForPageB;
      const char* argv[] = {"javapage-site", "-q", "-j", "2", "src"};
      status = site::siteMain(5, argv);
    }
    EXPECT_EQ(status, 1);
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(dir.path() / "site")) {
      pages.push_back(entry.path().filename().string());
    }
    std::sort(pages.begin(), pages.end());
    if (pagesThere) {
      EXPECT_EQ(pages, (std::vector<std::string>{"A.html", "B.html", "C.html", "index.html"}));
      EXPECT_EQ(dir.read("site/B.html"), oldB);
    } else {
      EXPECT_EQ(pages, (std::vector<std::string>{"A.html", "C.html", "index.html"}));
    }
    EXPECT_NE(dir.read("site/A.html").find("<title>A.html</title>"), std::string::npos);
    EXPECT_NE(dir.read("site/index.html")
                  .find("src/B.java: the page could not be written: " +
                        std::generic_category().message(ENOSPC)),
              std::string::npos);
  }
  fs::current_path(here);
}

// A page written whole whose close then fails is a page not written.
TEST(Run, APageWhoseCloseFailsIsAFailedRun) {
  const std::string page = runWithSource("x\n", nullptr).page;
  RunOutcome outcome = runWithSource("x\n", nullptr, closeFailingForWrittenFiles);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "Press Enter to exit program...");
  EXPECT_EQ(outcome.err, testing_support::crlf("The .html file could not be written.\n"
                                               "There was a problem. Closing program.\n"));
  EXPECT_EQ(outcome.page, page) << "every byte was written";
}

// A summary whose list of long lines cannot be read back lists what it can, then says so: the
// run has failed, though its page is whole.
TEST(Run, ASummaryThatLosesLongLinesIsAFailedRun) {
  std::string source;
  for (int i = 0; i < 20000; ++i) source += std::string(75, 'x') + "\n";
  const RunOutcome outcome = runWithFaults(source, [](FaultySystem& faults) {
    temporaryFile = -1;
    realOpenTemporary = faults.real().openTemporary;
    faults.calls().openTemporary = openNotedTemporary;
    faults.calls().read = readTemporaryFailingPartWay;
    failingFrom = 16000;
  });
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err, testing_support::crlf("The list of long lines could not be read back.\n"
                                               "There was a problem. Closing program.\n"));
  const std::string& shown = outcome.out;
  const std::string heading = "The following lines are longer than 74 characters:\r\n";
  ASSERT_NE(shown.find(heading), std::string::npos) << shown.substr(0, 400);
  EXPECT_TRUE(shown.starts_with("File conversion complete.\r\nOutput saved as A.html\r\n"));
  EXPECT_TRUE(shown.ends_with(" characters.\r\nPress Enter to exit program..."));
  const std::size_t listed = static_cast<std::size_t>(std::count(
      shown.begin() + static_cast<std::ptrdiff_t>(shown.find(heading)), shown.end(), '\t'));
  EXPECT_GE(listed, 1000u);
  EXPECT_LT(listed, 20000u);
  source.pop_back();  // the last line feed, which the frame's tail follows
  EXPECT_TRUE(outcome.page ==
              testing_support::crlf(testing_support::framedPage({"A.html"}, source)))
      << "the page is whole";
}

// Every write call's bytes, until writesBeforeFailing have been made; then every write fails.
std::vector<std::string> recordedWrites;
std::size_t writesBeforeFailing = 0;

long recordWrite(int, const char* data, std::size_t size) {
  if (recordedWrites.size() == writesBeforeFailing) {
    errno = EIO;
    return -1;
  }
  recordedWrites.emplace_back(data, size);
  return static_cast<long>(size);
}

struct RecordedPage {
  std::vector<std::string> writes;
  bool failed = false;
};

// Writes a frame and lines of many lengths, as the document writer does: a head put through
// the stream, each line in pieces (some of them longer than the buffer) and then ended and
// flushed, and a foot through the stream. Through a PageLine, the lines are put in place;
// otherwise they go through the stream, line feed and all.
RecordedPage writeLines(std::size_t bufferSize, bool throughPageLine) {
  recordedWrites.clear();
  TextWriteBuf buffer(bufferSize);
  buffer.attach(1);
  buffer.write("<head>\n");
  std::optional<PageLine> line;
  // A line of text alone, no bytes of a source: the page line's plain bytes are none, and lie
  // where it may read a few dozen bytes past them.
  static const char kNoSource[64] = {};
  if (throughPageLine) {
    line.emplace(buffer);
    line->startPlain(kNoSource);
  }
  for (int number = 0; number < 300; ++number) {
    const auto size = static_cast<std::size_t>(number * 37 % 301);
    const std::string text(size, static_cast<char>('a' + number % 26));
    const auto piece = static_cast<std::size_t>(number % 5 == 0 ? 1 : number % 5 * 53);  // to 212
    for (std::size_t at = 0; at < text.size(); at += piece) {
      const std::string_view part = std::string_view(text).substr(at, piece);
      if (line) {
        line->putText(part);
      } else {
        buffer.write(part);
      }
    }
    if (line) {
      line->endLine(kNoSource);
    } else {
      buffer.write("\n");
      buffer.flush();
    }
  }
  buffer.write("\n<foot>");
  buffer.flush();
  return {recordedWrites, buffer.failed()};
}

// A line put in place makes the very writes of the same bytes put through the stream: CR LF
// after each line, one write per flush, a full buffer written in pieces, and nothing after a
// failed write.
TEST(PageLine, LinesPutInPlaceMakeTheWritesOfLinesPutThroughTheStream) {
  FaultySystem faults;
  faults.calls().write = recordWrite;
  constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
  for (std::size_t failAfter : {std::size_t{0}, std::size_t{3}, std::size_t{150}, kNever}) {
    for (std::size_t bufferSize :
         {std::size_t{1}, std::size_t{7}, std::size_t{100}, std::size_t{300}, kTextBufferSize}) {
      writesBeforeFailing = failAfter;
      const RecordedPage inPlace = writeLines(bufferSize, true);
      const RecordedPage throughStream = writeLines(bufferSize, false);
      const std::string where = "buffer of " + std::to_string(bufferSize) + ", failing after " +
                                std::to_string(failAfter);
      EXPECT_EQ(inPlace.writes, throughStream.writes) << where;
      EXPECT_EQ(inPlace.failed, throughStream.failed) << where;
      EXPECT_EQ(inPlace.failed, failAfter != kNever) << where;
      if (failAfter == kNever) {
        EXPECT_GE(inPlace.writes.size(), 301u) << where << ": a write for every flush at least";
        std::string page;
        for (const std::string& write : inPlace.writes) page += write;
        EXPECT_EQ(page.substr(0, 8), "<head>\r\n") << where;
        EXPECT_EQ(page.substr(page.size() - 10), "\r\n\r\n<foot>") << where;
      }
    }
  }
}

}  // namespace
}  // namespace javapage
