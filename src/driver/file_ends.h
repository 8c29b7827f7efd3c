// The console program's ends of a run: the source file and the page file, opened by the rules
// of openFiles.
#pragma once

#include <string>

#include "driver/run_conversion.h"
#include "platform/text_file.h"

namespace javapage {

class FileEnds final : public RunEnds {
 public:
  FileEnds() = default;
  FileEnds(const FileEnds&) = delete;
  FileEnds& operator=(const FileEnds&) = delete;

  bool open(std::string& sourceName, std::string& pageName, ConsoleOutput& err) override;
  // The source's blocks until a write of the page fails: then its text ends, for a source that
  // never ends would otherwise be read on into a page that takes nothing.
  TextBlocks& source() override { return untilPageFails_; }
  LineSink& page() override { return page_.lines(); }
  // "The .java file could not be read." when a read of the source failed, "The .html file could
  // not be written." when a write or the close of the page did.
  bool close(ConsoleOutput& err) override;

 private:
  class UntilPageFails final : public TextBlocks {
   public:
    explicit UntilPageFails(FileEnds& ends) : ends_(ends) {}
    Block nextBlock(std::size_t keep) override;

   private:
    FileEnds& ends_;
  };

  TextInputFile source_;
  TextOutputFile page_;
  UntilPageFails untilPageFails_{*this};
};

}  // namespace javapage
