// The text layer: what a file's bytes read as, and what written text becomes on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_buffer.h"
#include "platform/text_file.h"
#include "support/page_model.h"
#include "support/read_line.h"
#include "support/temporary_directory.h"
#include "support/text_sinks.h"

namespace javapage {
namespace {

using testing_support::TemporaryDirectory;

// Everything the buffer's cursor hands out, to the end of the text.
std::string textOf(TextReadBuf& buffer) {
  std::string text;
  for (std::string_view piece = buffer.available(); !piece.empty(); piece = buffer.available()) {
    text += piece;
    buffer.advance(piece.size());
  }
  return text;
}

std::string readAsText(const std::string& bytes, std::size_t bufferSize) {
  TemporaryDirectory dir("javapage-text");
  dir.write("f", bytes);
  int fd = ::open((dir / "f").c_str(), O_RDONLY);
  TextReadBuf buffer(bufferSize);
  buffer.attach(fd);
  std::string text = textOf(buffer);
  ::close(fd);
  return text;
}

std::string readMemoryAsText(const std::string& bytes, std::size_t bufferSize) {
  TextReadBuf buffer(bufferSize);
  buffer.attach(std::string_view(bytes));
  return textOf(buffer);
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::string text;
};

// Every case is read with buffers of 1 to 4 bytes as well, so that each carriage return also
// falls on a buffer boundary, and from memory as from a file.
TEST(TextReadBuf, TranslatesLikeWindowsTextMode) {
  const ReadCase cases[] = {
      {.name = "empty file", .bytes = "", .text = ""},
      {.name = "CR LF becomes LF", .bytes = "a\r\nb\r\n", .text = "a\nb\n"},
      {.name = "CR CR LF keeps the first CR", .bytes = "a\r\r\nb", .text = "a\r\nb"},
      {.name = "lone CR inside", .bytes = "a\rb", .text = "a\rb"},
      {.name = "lone CR at the end", .bytes = "a\r", .text = "a\r"},
      {.name = "only CRs", .bytes = "\r\r\r", .text = "\r\r\r"},
      {.name = "LF CR", .bytes = "\n\r", .text = "\n\r"},
      {.name = "Ctrl-Z in the middle ends the text",
       .bytes = "ab\x1A"
                "cd\r\n",
       .text = "ab"},
      {.name = "Ctrl-Z first",
       .bytes = "\x1A"
                "abc",
       .text = ""},
      {.name = "CR before Ctrl-Z is kept", .bytes = "a\r\x1A\n", .text = "a\r"},
      {.name = "bytes above 127 and NUL pass",
       .bytes = std::string("\x80\xFF\0z", 4),
       .text = std::string("\x80\xFF\0z", 4)},
  };
  for (const ReadCase& c : cases) {
    for (std::size_t size : {1u, 2u, 3u, 4u, 65536u}) {
      EXPECT_EQ(readAsText(c.bytes, size), c.text) << c.name << ", buffer of " << size;
      EXPECT_EQ(readMemoryAsText(c.bytes, size), c.text)
          << c.name << ", from memory, buffer of " << size;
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

// Read a block at a time, the text is the same as read as a stream, whatever a reader keeps of
// each block for the next: here, up to 1,000 bytes, far more than the room the buffer first
// keeps before what it reads, which must then grow and keep the bytes. CR LF pairs fall on
// block boundaries too.
TEST(TextReadBuf, BlocksKeepWhatTheReaderLeaves) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += static_cast<char>('a' + i % 26) + std::string(i % 7 == 0 ? "\r\n" : "");
  const std::string text = readAsText(bytes, 4096);
  for (std::size_t readSize : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
    TemporaryDirectory dir("javapage-text");
    dir.write("f", bytes);
    int fd = ::open((dir / "f").c_str(), O_RDONLY);
    TextReadBuf buffer(readSize);
    buffer.attach(fd);
    std::string read;
    std::size_t keep = 0;
    for (;;) {
      const TextBlocks::Block block = buffer.nextBlock(keep);
      const auto size = static_cast<std::size_t>(block.end - block.begin);
      ASSERT_GE(size, keep);
      EXPECT_EQ(std::string(block.begin, keep), read.substr(read.size() - keep))
          << "the kept bytes come first, blocks of " << readSize;
      read += std::string(block.begin + keep, block.end);
      if (block.ended) break;
      keep = std::min<std::size_t>(size, 1000);  // as a reader of a long word would
    }
    ::close(fd);
    EXPECT_EQ(read, text) << "blocks of " << readSize;
  }
}

TEST(TextWriteBuf, WritesEveryLineFeedAsCrLf) {
  TemporaryDirectory dir("javapage-text");
  const std::string expected = "a\r\nb\r\r\n\rc" + std::string(200000, 'x') + "\r\n";
  {
    TextOutputFile out;
    out.open(dir / "out");
    ASSERT_TRUE(out.isOpen());
    testing_support::putText(out.lines(), "a\nb\r\n\rc");
    testing_support::putText(out.lines(), std::string(200000, 'x') + "\n");  // more than one buffer
    out.close();
    EXPECT_FALSE(out.fail());
  }
  EXPECT_EQ(dir.read("out"), expected);
  // In memory the same bytes, in the same pieces as the file's writes.
  std::string memory;
  TextWriteBuf buffer(100);
  buffer.attach(memory);
  buffer.write("a\nb\r\n\rc");
  EXPECT_EQ(memory, "") << "nothing before the first flush or full buffer";
  buffer.write(std::string(200000, 'x') + "\n");
  buffer.flush();
  EXPECT_EQ(memory, expected);
  EXPECT_FALSE(buffer.failed());
}

TEST(TextOutputFile, ReportsAFailedWriteAfterClosing) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  TextWriteBuf buffer;
  buffer.attach(full);
  buffer.write("text\n");
  buffer.flush();
  EXPECT_TRUE(buffer.failed());
  buffer.write("more\n");  // discarded, and nothing breaks
  buffer.flush();
  EXPECT_TRUE(buffer.failed());
  ::close(full);

  TextOutputFile out;
  out.open("/dev/full");
  ASSERT_TRUE(out.isOpen());
  EXPECT_FALSE(out.fail());
  testing_support::putText(out.lines(), "text\n");
  out.close();
  EXPECT_TRUE(out.fail());
  // A new file starts without the old failure.
  TemporaryDirectory dir("javapage-text");
  out.open((dir / "page").string());
  testing_support::putText(out.lines(), "text\n");
  out.close();
  EXPECT_FALSE(out.fail());
  EXPECT_EQ(dir.read("page"), "text\r\n");
}

// Lines as std::getline takes them: up to a line feed, which is taken and not kept; a last line
// without one is a line, and a text that ends after a line feed has no further line.
TEST(TextReadBuf, ReadsLinesAsGetlineDoes) {
  const char* const texts[] = {"",     "\n",         "a",    "a\n",        "a\nb",
                               "\n\n", "a\r\n\r\nb", "\r\n", "ab\x1A\ncd", "x\ry\r"};
  for (const char* bytes : texts) {
    std::vector<std::string> expected;
    std::istringstream reference(model::readAsText(bytes));
    for (std::string line; std::getline(reference, line);) expected.push_back(line);
    for (std::size_t size : {1u, 2u, 65536u}) {
      TextReadBuf buffer(size);
      buffer.attach(std::string_view(bytes));
      std::vector<std::string> lines;
      std::string line = "before";
      while (testing_support::readLine(buffer, line)) lines.push_back(line);
      EXPECT_EQ(lines, expected) << "text \"" << bytes << "\", buffer of " << size;
      EXPECT_EQ(line, "") << "no line left";
    }
  }
}

// A character at a time, as the cursor hands them out: CR LF as a line feed, a byte above 127
// as it is, and nothing once the text has ended.
TEST(TextReadBuf, HandsOutACharacterAtATime) {
  TextReadBuf buffer(2);
  buffer.attach(std::string_view("a\r\n\xFF"));
  std::string taken;
  for (std::string_view text = buffer.available(); !text.empty(); text = buffer.available()) {
    taken += text.front();
    buffer.advance(1);
  }
  EXPECT_EQ(taken, "a\n\xFF");
  EXPECT_TRUE(buffer.available().empty()) << "ended for good";
  EXPECT_FALSE(buffer.failed());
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
  TemporaryDirectory dir("javapage-text");
  dir.write("file", "x");
  dir.write("other", "x");
  const std::string file = dir / "file";
  TextInputFile in;
  in.open(file);
  ASSERT_TRUE(in.isOpen());
  EXPECT_TRUE(in.isSameFileAs(file));
  EXPECT_TRUE(in.isSameFileAs(dir.path() / "." / "file"));
  EXPECT_FALSE(in.isSameFileAs(dir / "other"));
  EXPECT_FALSE(in.isSameFileAs(file + ".missing"));
}

}  // namespace
}  // namespace javapage

namespace javapage {
namespace {

// Lines filled in place in memory, with more space needed again and again, end in CR LF as in a
// page file, and so do line feeds put through write(); the memory is the page once detached.
TEST(TextWriteBuf, FilledInPlaceEndsEveryLineWithCrLfAcrossGrowth) {
  std::string memory;
  TextWriteBuf page(1);
  page.fillInPlace(memory, 4);
  std::string expected;
  LineSink::Span span = page.span();
  for (int i = 0; i < 1000; ++i) {
    for (char c : std::string("ab")) {
      if (span.begin == span.end) span = page.flush(span.begin, LineSink::Flush::fullSpan);
      *span.begin++ = c;
    }
    span = page.flush(span.begin, LineSink::Flush::lineEnd);
    expected += "ab\r\n";
  }
  span = page.flush(span.begin, LineSink::Flush::lineFeed);
  page.flush(span.begin, LineSink::Flush::all);
  page.write("c\nd");
  page.detach();
  EXPECT_EQ(memory, expected + "\r\nc\r\nd");
  EXPECT_FALSE(page.failed());
}

}  // namespace
}  // namespace javapage
