#include "driver/file_ends.h"

#include "driver/open_files.h"

namespace javapage {

bool FileEnds::open(std::string& sourceName, std::string& pageName, ConsoleOutput& err) {
  return openFiles(source_, page_, sourceName, pageName, err);
}

TextBlocks::Block FileEnds::UntilPageFails::nextBlock(std::size_t keep) {
  if (ends_.page_.fail()) [[unlikely]] {
    ends_.source_.stopReading();
  }
  return ends_.source_.blocks().nextBlock(keep);
}

bool FileEnds::close(ConsoleOutput& err) {
  page_.close();
  source_.close();
  const bool unread = source_.readFailed();
  if (unread) err << "The .java file could not be read.\n";
  if (page_.fail()) err << "The .html file could not be written.\n";
  return !unread && !page_.fail();
}

}  // namespace javapage
