/*
 * Collects sources by path, turns their bytes into pages one at a time and sums the run up as an
 * index and a console text. Sources are added first; prepare then sorts them, names their pages
 * and gives each an outcome, kept at the same place in outcomes_ as the source in site_.sources.
 * page overwrites that outcome and finish reads them all. Both prepare the site themselves when a
 * source was added since.
 */
#include "site/site_in_memory.h"

#include <exception>
#include <new>
#include <utility>

#include "config/keyword_file.h"
#include "driver/convert_in_memory.h"
#include "driver/file_names.h"
#include "platform/text_buffer.h"
#include "site/site_index.h"
#include "site/site_run.h"

namespace javapage::site {

InMemorySite::InMemorySite(std::optional<std::string_view> keywords,
                           std::optional<std::string> keywordName, std::string output)
    : keywordName_(keywordName ? std::move(*keywordName) : std::string(kBuiltInKeywordFile)) {
  site_.output = std::move(output);
  TextReadBuf file;
  file.attach(keywords.value_or(bundledKeywordFile()));
  readKeywords(file, site_.keywords, site_.settings);
}

void InMemorySite::add(std::string_view path) {
  std::vector<std::string> folders;
  std::string_view rest = path;
  for (std::size_t slash = rest.find('/'); slash != std::string_view::npos;
       slash = rest.find('/')) {
    // A leading or doubled slash gives no folder: a//B.java lies in folder a alone.
    if (slash > 0) folders.emplace_back(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  const std::string name(rest);
  if (!endsInJava(name)) return;
  std::string called = top_.empty() ? std::string(path) : top_ + "/" + std::string(path);
  site_.sources.push_back(sourceAt(std::move(called), name, std::move(folders)));
  // The outcomes no longer match the sources, so the next page or finish prepares again, which
  // also drops the results of pages already built.
  prepared_ = false;
}

std::string_view InMemorySite::addedPath(std::size_t i) const {
  std::string_view path = site_.sources[i].path;
  if (!top_.empty()) path.remove_prefix(top_.size() + 1);
  return path;
}

std::size_t InMemorySite::prepare() {
  // Each page named afresh, when the site is prepared again.
  for (SiteSource& source : site_.sources) {
    source = sourceAt(source.path, source.name, source.folders);
  }
  orderAsWalked(site_.sources.begin(), site_.sources.end());
  notes_.clear();
  namePages(site_.sources, notes_);
  indexClasses(site_);
  PageOutcome unread;
  unread.reason = "could not be read";
  outcomes_.assign(site_.sources.size(), unread);
  prepared_ = true;
  return site_.sources.size();
}

bool InMemorySite::page(std::size_t i, std::string_view bytes, std::string_view& page,
                        std::string& reason) {
  // Preparing sorts the sources, so an i taken before it may name another source after it.
  if (!prepared_) prepare();
  TextReadBuf text;
  text.attach(bytes);
  buffers_.keepCommonSizesOnly();  // as javapage-site's own threads keep theirs
  try {
    outcomes_[i] = buildSitePage(i, text, site_, buffers_, page);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception, so it needs its handler first to reach the caller
    // instead of counting as this page's failure.
    throw;
  } catch (const std::exception& error) {
    // A failure of this page alone, as javapage-site's threads take it.
    outcomes_[i] = PageOutcome();
    outcomes_[i].reason = error.what();
  }
  reason = outcomes_[i].reason;
  return outcomes_[i].written;
}

int InMemorySite::finish(std::string& index, std::string& console) {
  if (!prepared_) prepare();
  const std::vector<SourceProblem> problems;
  index = indexPage(site_.sources, outcomes_, problems, keywordName_);
  console.clear();
  for (const std::string& note : notes_) console += complaint(note);
  std::size_t written = 0;
  console += pageFailures(site_.sources, outcomes_, written);
  console += runReport(keywordName_, written, site_.output);
  return runStatus(written == site_.sources.size(), true, notes_.empty(), true);
}

}  // namespace javapage::site
