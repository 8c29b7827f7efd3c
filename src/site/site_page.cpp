#include "site/site_page.h"

#include <algorithm>

#include "convert/convert_to_html.h"
#include "convert/page_markup.h"
#include "convert/syntax_highlighter.h"
#include "driver/file_names.h"
#include "javapage/conversion_stats.h"
#include "platform/os.h"
#include "platform/text_buffer.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "site/page_additions.h"

namespace javapage::site {

namespace {

// The bytes a word starts with as the highlighter tells them: the letters and the underscore.
bool isLetter(char c) { return SyntaxHighlighter::startsWord(static_cast<unsigned char>(c)); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A word as the writer tells words: letters, digits and the underscore, from a letter or the
// underscore on.
bool isWriterWord(std::string_view name) {
  if (name.empty() || !isLetter(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

// A word that the pass after the writer's can link: letters, digits, the underscore, $ and the
// characters the page writes as references, not from a digit on. Any other name, such as
// package-info's, is never a word of code.
bool isWordOfAnyScript(std::string_view name) {
  if (name.empty() || isDigit(name.front())) return false;
  while (!name.empty()) {
    const int size = utf8::sizeAt(name);
    if (size > 1) {
      const char32_t codePoint =
          utf8::decode(reinterpret_cast<const unsigned char*>(name.data()), size);
      if (!writtenAsReference(codePoint)) return false;
      name.remove_prefix(static_cast<std::size_t>(size));
      continue;
    }
    const char c = name.front();
    if (!isLetter(c) && !isDigit(c) && c != '$') return false;
    name.remove_prefix(1);
  }
  return true;
}

// The links of one page.
class PageLinks final : public WordLinks {
 public:
  PageLinks(const SiteSettings& site, std::size_t source, PageBuffers::LinkTags& made)
      : WordLinks(site.classFilter), site_(site), source_(source), made_(made) {
    if (made_.tags.size() != site.classSources.size()) {
      made_.tags.assign(site.classSources.size(), {});
      made_.folder = 0;
    }
    // A link's address depends on the page's folder alone, but for the page's own class.
    if (made_.folder == 0 || site.sources[made_.source].folders != site.sources[source].folders) {
      ++made_.folder;
    }
    made_.source = source;
    const std::string& name = site.sources[source].name;
    std::string own = name.substr(0, name.size() - 5);
    own.append(kReadsPastWord, '\0');
    if (const KeywordMarkup* found =
            site.classIndex ? site.classIndex->find({own.data(), name.size() - 5}) : nullptr) {
      ownKey_ = site.classIndex->keyNumber(found);
    }
  }

  std::string_view linkStartFor(std::string_view word) override {
    static_assert(kReadsPastWord >= KeywordIndex::kReadsPastWord);
    if (!site_.classIndex) return {};
    const KeywordMarkup* found = site_.classIndex->find(word);
    if (found == nullptr) return {};
    const std::size_t key = site_.classIndex->keyNumber(found);
    if (key == ownKey_) return {};
    PageBuffers::LinkTags::Tag& tag = made_.tags[key];
    if (tag.folder != made_.folder) {
      tag.folder = made_.folder;
      tag.bytes.clear();
      if (const std::optional<std::string> href =
              linkTo(site_, source_, *site_.classSources[key])) {
        tag.bytes = "<a href=\"";
        tag.bytes += *href;
        tag.bytes += "\">";
        tag.bytes.append(kMarkupPadding, '\0');
      }
    }
    return tag.bytes.empty()
               ? std::string_view()
               : std::string_view(tag.bytes).substr(0, tag.bytes.size() - kMarkupPadding);
  }

 private:
  const SiteSettings& site_;
  std::size_t source_;
  PageBuffers::LinkTags& made_;
  std::size_t ownKey_ = static_cast<std::size_t>(-1);  // the key of the page's own class
};

}  // namespace

void indexClasses(SiteSettings& site) {
  // The class names in order, each with its sources in theirs.
  std::vector<std::pair<std::string_view, std::size_t>> named;
  named.reserve(site.sources.size());
  for (std::size_t i = 0; i < site.sources.size(); ++i) {
    const std::string& name = site.sources[i].name;
    named.emplace_back(std::string_view(name).substr(0, name.size() - 5), i);
  }
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  site.classes.clear();
  site.classes.reserve(named.size());
  site.classSources.clear();
  site.classFilter = WordFilter();
  site.linksInPass = true;
  KeywordTable names;  // the index numbers its keys in this order, the classes' own
  for (std::size_t at = 0; at < named.size();) {
    const std::string_view name = named[at].first;
    std::vector<std::size_t>& sources = site.classes[std::string(name)];
    for (; at < named.size() && named[at].first == name; ++at) sources.push_back(named[at].second);
    if (isWriterWord(name)) {
      site.classFilter.allow(name);
    } else if (isWordOfAnyScript(name)) {
      site.classFilter.allow(name);
      site.linksInPass = false;
    } else {
      continue;  // never a word of code
    }
    names.emplace_hint(names.end(), name, std::string());
    site.classSources.push_back(&sources);
  }
  site.classIndex = std::make_unique<const KeywordIndex>(names);
}

std::optional<std::string> linkFor(const SiteSettings& site, std::size_t source,
                                   std::string_view word) {
  const auto found = site.classes.find(word);
  if (found == site.classes.end()) return std::nullopt;
  return linkTo(site, source, found->second);
}

std::optional<std::string> linkTo(const SiteSettings& site, std::size_t source,
                                  const std::vector<std::size_t>& candidates) {
  const std::vector<std::string>& here = site.sources[source].folders;
  std::optional<std::size_t> target;
  std::size_t inFolder = 0;
  for (const std::size_t candidate : candidates) {
    if (site.sources[candidate].folders == here) {
      ++inFolder;
      target = candidate;
    }
  }
  if (inFolder == 0 && candidates.size() == 1) target = candidates.front();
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

  std::string indexHref;
  for (std::size_t i = 0; i < source.folders.size(); ++i) indexHref += "../";
  indexHref += "index.html";
  const std::string nav = navLine(pathOf(source.folders, source.name), indexHref);
  PageLinks links(site, index, buffers.links);
  // The writer puts in every addition; the links too, unless a class name is a word it cannot
  // tell, when a pass over the finished page puts them in.
  PageAdditions additions{.headLines = kHeadLines,
                          .beforeText = nav,
                          .anchors = true,
                          .links = site.linksInPass ? &links : nullptr};

  ConversionStats stats;
  {
    TextWriteBuf page(1);
    page.fillInPlace(buffer, kTextBufferSize);
    convertToHtml(text, page, pageName, keywords, site.settings, stats,
                  site.plain ? nullptr : &additions);
    page.detach();
  }
  outcome.lines = stats.lineCount;
  outcome.characters = stats.characterCount;
  outcome.longLines = stats.longLines->size();
  outcome.written = true;
  bytes = buffer;
  if (site.plain || site.linksInPass) return outcome;

  if (!withLinks(buffer, links, buffers.added)) {
    outcome.written = false;
    outcome.reason = "its page is not framed as javapage frames one";
    return outcome;
  }
  bytes = buffers.added;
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
  outcome.written =
      buffers.folder.open(site.output, source.folders, outcome.reason) &&
      buffers.folder.place(source.pageFile, bytes.data(), bytes.size(), outcome.reason);
  if (!outcome.written) outcome.reason = "the page could not be written: " + outcome.reason;
  return outcome;
}

}  // namespace javapage::site
