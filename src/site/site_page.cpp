#include "site/site_page.h"

#include "convert/convert_to_html.h"
#include "driver/file_names.h"
#include "javapage/conversion_stats.h"
#include "platform/os.h"
#include "platform/text_buffer.h"
#include "platform/text_file.h"
#include "site/page_additions.h"

namespace javapage::site {

PageOutcome writeSitePage(const SiteSource& source, const SiteSettings& site, std::string& buffer) {
  PageOutcome outcome;
  TextInputFile file;
  file.open(source.path);
  if (file.fail()) {
    outcome.reason = "could not be opened";
    return outcome;
  }
  // As javapage names them for the source's bare name: the page's title and the class name.
  std::string sourceName = source.name;
  std::string pageName = pageNameFor(sourceName);
  completeNames(sourceName, pageName);
  KeywordTable keywords = site.keywords;
  keywords.insert_or_assign(classNameFor(sourceName), site.settings.classNameColor);

  ConversionStats stats;
  {
    TextWriteBuf page(1);
    page.fillInPlace(buffer, kTextBufferSize);
    convertToHtml(file.blocks(), page, pageName, keywords, site.settings, stats);
    page.detach();
  }
  file.close();
  if (file.readFailed()) {
    outcome.reason = "could not be read";
    return outcome;
  }
  outcome.lines = stats.lineCount;
  outcome.characters = stats.characterCount;
  outcome.longLines = stats.longLines->size();

  std::string added;
  if (!site.plain) {
    std::string indexHref;
    for (std::size_t i = 0; i < source.folders.size(); ++i) indexHref += "../";
    indexHref += "index.html";
    const std::string head = pageHead(pageName, site.settings);
    added = withAdditions(buffer, head, stats.lineCount, site.settings,
                          pathOf(source.folders, source.name), indexHref);
    if (added.empty()) {
      outcome.reason = "its page is not framed as javapage frames one";
      return outcome;
    }
  }
  const std::string& bytes = site.plain ? buffer : added;
  outcome.written = os::placeFile(site.output, source.folders, source.pageFile, bytes.data(),
                                  bytes.size(), outcome.reason);
  if (!outcome.written) outcome.reason = "the page could not be written: " + outcome.reason;
  return outcome;
}

}  // namespace javapage::site
