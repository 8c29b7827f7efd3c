#include "site/site_page.h"

#include "convert/convert_to_html.h"
#include "driver/file_names.h"
#include "javapage/conversion_stats.h"
#include "platform/os.h"
#include "platform/text_buffer.h"
#include "platform/text_file.h"
#include "site/page_additions.h"

namespace javapage::site {

void indexClasses(SiteSettings& site) {
  site.classes.clear();
  for (std::size_t i = 0; i < site.sources.size(); ++i) {
    const std::string& name = site.sources[i].name;
    site.classes[name.substr(0, name.size() - 5)].push_back(i);
  }
  site.classFilter = LinkRules();
  for (const auto& [name, sources] : site.classes) site.classFilter.allow(name);
}

std::optional<std::string> linkFor(const SiteSettings& site, std::size_t source,
                                   std::string_view word) {
  const auto found = site.classes.find(word);
  if (found == site.classes.end()) return std::nullopt;
  const std::vector<std::string>& here = site.sources[source].folders;
  std::optional<std::size_t> target;
  std::size_t inFolder = 0;
  for (const std::size_t candidate : found->second) {
    if (site.sources[candidate].folders == here) {
      ++inFolder;
      target = candidate;
    }
  }
  if (inFolder == 0 && found->second.size() == 1) target = found->second.front();
  if (!target || inFolder > 1 || *target == source) return std::nullopt;
  // Up from the page's folder to the one both share, then down to the target's page.
  const SiteSource& to = site.sources[*target];
  std::size_t shared = 0;
  while (shared < here.size() && shared < to.folders.size() && here[shared] == to.folders[shared]) {
    ++shared;
  }
  std::string path;
  for (std::size_t i = shared; i < here.size(); ++i) path += "../";
  for (std::size_t i = shared; i < to.folders.size(); ++i) {
    path += to.folders[i];
    path += '/';
  }
  path += to.pageFile;
  return hrefOf(path);
}

PageOutcome buildSitePage(std::size_t index, TextBlocks& text, const SiteSettings& site,
                          PageBuffers& buffers, std::string_view& bytes) {
  std::string& buffer = buffers.page;
  const SiteSource& source = site.sources[index];
  PageOutcome outcome;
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
    convertToHtml(text, page, pageName, keywords, site.settings, stats);
    page.detach();
  }
  outcome.lines = stats.lineCount;
  outcome.characters = stats.characterCount;
  outcome.longLines = stats.longLines->size();

  if (site.plain) {
    bytes = buffer;
    outcome.written = true;
    return outcome;
  }
  std::string indexHref;
  for (std::size_t i = 0; i < source.folders.size(); ++i) indexHref += "../";
  indexHref += "index.html";
  const std::string head = pageHead(pageName, site.settings);
  // The page's links, each class name worked out once.
  std::unordered_map<std::string, std::optional<std::string>, WordHash, std::equal_to<>> known;
  LinkRules links = site.classFilter;
  links.linkFor = [&site, index, &known](std::string_view word) {
    auto found = known.find(word);
    if (found == known.end()) found = known.emplace(word, linkFor(site, index, word)).first;
    return found->second;
  };
  if (!withAdditions(buffer, head, stats.lineCount, site.settings,
                     pathOf(source.folders, source.name), indexHref, &links, buffers.added)) {
    outcome.reason = "its page is not framed as javapage frames one";
    return outcome;
  }
  bytes = buffers.added;
  outcome.written = true;
  return outcome;
}

PageOutcome writeSitePage(std::size_t index, const SiteSettings& site, PageBuffers& buffers) {
  const SiteSource& source = site.sources[index];
  TextInputFile file;
  file.open(source.path);
  if (file.fail()) {
    PageOutcome outcome;
    outcome.reason = "could not be opened";
    return outcome;
  }
  std::string_view bytes;
  PageOutcome outcome = buildSitePage(index, file.blocks(), site, buffers, bytes);
  file.close();
  if (file.readFailed()) {
    outcome.written = false;
    outcome.reason = "could not be read";
    return outcome;
  }
  if (!outcome.written) return outcome;
  outcome.written = os::placeFile(site.output, source.folders, source.pageFile, bytes.data(),
                                  bytes.size(), outcome.reason);
  if (!outcome.written) outcome.reason = "the page could not be written: " + outcome.reason;
  return outcome;
}

}  // namespace javapage::site
