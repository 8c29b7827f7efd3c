// The text layer: what a file's bytes read as, and what written text becomes on disk.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text_buffer.h"
#include "platform/text_file.h"

namespace javapage {
namespace {

class TempFile {
 public:
  explicit TempFile(const std::string& bytes = "") {
    char pattern[] = "/tmp/javapage-text-XXXXXX";
    int fd = ::mkstemp(pattern);
    EXPECT_GE(fd, 0);
    path_ = pattern;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  std::string bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

std::string readAsText(const std::string& bytes, std::size_t bufferSize) {
  TempFile file(bytes);
  int fd = ::open(file.path().c_str(), O_RDONLY);
  TextReadBuf buffer(bufferSize);
  buffer.attach(fd);
  std::string text{std::istreambuf_iterator<char>(&buffer), std::istreambuf_iterator<char>()};
  ::close(fd);
  return text;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::string text;
};

// Every case is read with buffers of 1 to 4 bytes as well, so that each carriage return also
// falls on a buffer boundary.
TEST(TextReadBuf, TranslatesLikeWindowsTextMode) {
  const ReadCase cases[] = {
      {"empty file", "", ""},
      {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n"},
      {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
      {"lone CR inside", "a\rb", "a\rb"},
      {"lone CR at the end", "a\r", "a\r"},
      {"only CRs", "\r\r\r", "\r\r\r"},
      {"LF CR", "\n\r", "\n\r"},
      {"Ctrl-Z in the middle ends the text", "ab\x1A" "cd\r\n", "ab"},
      {"Ctrl-Z first", "\x1A" "abc", ""},
      {"CR before Ctrl-Z is kept", "a\r\x1A\n", "a\r"},
      {"bytes above 127 and NUL pass", std::string("\x80\xFF\0z", 4), std::string("\x80\xFF\0z", 4)},
  };
  for (const ReadCase& c : cases) {
    for (std::size_t size : {1u, 2u, 3u, 4u, 65536u}) {
      EXPECT_EQ(readAsText(c.bytes, size), c.text) << c.name << ", buffer of " << size;
    }
  }
}

TEST(TextReadBuf, LongInputAcrossManyBuffers) {
  std::string bytes;
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    bytes += "line\r\n\r";
    text += "line\n\r";
  }
  EXPECT_EQ(readAsText(bytes, 7), text);
  EXPECT_EQ(readAsText(bytes, 4096), text);
}

TEST(TextWriteBuf, WritesEveryLineFeedAsCrLf) {
  TempFile file;
  {
    TextOutputFile out;
    out.open(file.path());
    ASSERT_TRUE(out.isOpen());
    out << "a\nb\r\n\rc";
    out << std::string(200000, 'x') + "\n";  // more than one buffer
    out.close();
    EXPECT_FALSE(out.fail());
  }
  EXPECT_EQ(file.bytes(), "a\r\nb\r\r\n\rc" + std::string(200000, 'x') + "\r\n");
}

TEST(TextOutputFile, ReportsAFailedWriteAfterClosing) {
  TextOutputFile out;
  out.open("/dev/full");
  ASSERT_TRUE(out.isOpen());
  out << "text\n";
  out.flush();
  EXPECT_TRUE(out.bad());
  out << "more\n";  // discarded, and nothing breaks
  out.close();
  EXPECT_TRUE(out.fail());
}

TEST(TextInputFile, DirectoryAndMissingFileCannotBeOpened) {
  TextInputFile in;
  in.open("/tmp");
  EXPECT_FALSE(in.isOpen());
  EXPECT_TRUE(in.fail());
  in.open("/nonexistent/file.java");
  EXPECT_FALSE(in.isOpen());
}

TEST(TextInputFile, KnowsItsOwnFileUnderAnotherName) {
  TempFile file("x");
  TempFile other("x");
  TextInputFile in;
  in.open(file.path());
  ASSERT_TRUE(in.isOpen());
  EXPECT_TRUE(in.isSameFileAs(file.path()));
  EXPECT_TRUE(in.isSameFileAs("/tmp/./" + file.path().substr(5)));
  EXPECT_FALSE(in.isSameFileAs(other.path()));
  EXPECT_FALSE(in.isSameFileAs(file.path() + ".missing"));
}

}  // namespace
}  // namespace javapage
