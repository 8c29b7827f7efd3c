#include "convert/convert_to_html.h"

#include "convert/document_writer.h"
#include "convert/keyword_index.h"
#include "javapage/highlight_settings.h"

namespace javapage {

namespace {

// The source's blocks until the page fails: then its text ends, for a source that never ends
// would otherwise be read on into a page that takes nothing.
class UntilPageFails final : public TextBlocks {
 public:
  UntilPageFails(TextInputFile& source, const TextOutputFile& page)
      : source_(source), page_(page) {}
  Block nextBlock(std::size_t keep) override {
    if (page_.fail()) [[unlikely]] {
      source_.stopReading();
    }
    return source_.blocks().nextBlock(keep);
  }

 private:
  TextInputFile& source_;
  const TextOutputFile& page_;
};

}  // namespace

void convertToHtml(TextInputFile& source, TextOutputFile& page, const std::string& pageName,
                   const KeywordTable& keywords) {
  const KeywordIndex index(keywords);
  UntilPageFails blocks(source, page);
  writePage(blocks, page.lines(), pageName, highlightSettings, conversionStats, &index);
  page.close();
  source.close();
}

}  // namespace javapage
