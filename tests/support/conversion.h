// The document writer run on a source in memory, into a page in memory, through the very code
// the program runs: the writer sees blocks and room as it does on files.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_classes.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/line_sink.h"
#include "platform/text_blocks.h"

namespace javapage::testing_support {

// A text held in memory and handed out in blocks of at most blockSize new bytes, each block
// starting with the bytes the reader kept, as a file's buffer does. The text is not translated.
// It lies offset bytes into memory of its own, so that tests can choose its alignment.
class MemoryBlocks : public TextBlocks {
 public:
  enum class Handout {
    // Each block copied, the kept bytes first, into memory of its own (offset bytes into it)
    // that TextBlocks::kPadding zero bytes follow, as TextReadBuf pads its buffer: a reader that
    // looks past a block's end finds the padding, never the bytes the next block brings.
    copied,
    // Views into the whole text, which the padding follows: for benchmarks, which time the
    // conversion alone.
    inPlace,
  };

  explicit MemoryBlocks(std::string_view text, std::size_t blockSize = 64 * 1024,
                        std::size_t offset = 0, Handout handout = Handout::copied);
  Block nextBlock(std::size_t keep) override;
  // From the text's start again.
  void rewind() { read_ = 0; }

 private:
  std::unique_ptr<char[]> memory_;
  char* bytes_;  // the text, then its padding
  std::size_t size_;
  std::size_t blockSize_;
  std::size_t offset_;
  Handout handout_;
  std::size_t read_ = 0;           // bytes handed out
  std::unique_ptr<char[]> block_;  // the last block copied, and its padding
};

// A classifier of this build, and its name for a test's messages.
struct Classifier {
  const char* name;
  ClassifyBlock classify;
};

// Every classifier this build and processor run: the table, and SSE2 and AVX2 where hasSse2()
// and hasAvx2() tell that they are there.
std::vector<Classifier> classifiersOfThisBuild();

// A page in memory: what is written, each line end a line feed. The room handed out holds
// roomSize bytes.
class MemorySink final : public LineSink {
 public:
  explicit MemorySink(std::size_t spanSize = 16 * 1024);
  Span span() override { return {next_, end_}; }
  Span flush(char* filled, Flush what) override;

  // Everything written and handed on.
  const std::string& page() const { return page_; }
  std::size_t flushes() const { return flushes_; }

 private:
  void writeOut();

  std::unique_ptr<char[]> buffer_;
  char* next_;
  char* end_;
  std::string page_;
  std::size_t flushes_ = 0;
};

// Writes the page of source: coloured by a highlighter over keywords when they are given,
// without colour when keywords is null.
void writePageWith(TextBlocks& source, LineSink& page, const std::string& pageName,
                   const HighlightSettings& settings, ConversionStats& stats,
                   const KeywordTable* keywords,
                   ClassifyBlock classify = classifierForThisMachine());

// The entries of a list of long lines, first to last.
std::vector<LongLine> entriesOf(const LongLines& lines);

// A list in memory that holds lines, for statistics made by hand.
std::unique_ptr<LongLines> longLinesHolding(std::initializer_list<LongLine> lines);

}  // namespace javapage::testing_support
