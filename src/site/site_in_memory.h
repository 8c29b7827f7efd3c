// A site built in memory, for a front end without files: the sources' paths first, then each
// source's bytes in turn, one page out for each, and the index and the console text at the end.
// The pages, their names and order, the index and the console text are javapage-site's for the
// same tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_page.h"
#include "site/source_tree.h"

namespace javapage::site {

class InMemorySite {
 public:
  // A site read with the keyword file's bytes, or without them the bundled one, which the index
  // and the console call keywordName, or without it what javapage-site calls its built-in
  // file. output is the output folder's name as the console gives it.
  InMemorySite(std::optional<std::string_view> keywords, std::optional<std::string> keywordName,
               std::string output);

  // The name of the folder the site is the tree of, for what the console and the index call
  // its sources, as javapage-site names those it finds in a folder given: top/sub/A.java. Given
  // before the first source; without it a source is called by its path as it was added.
  void setTop(std::string top) { top_ = std::move(top); }

  // A source by its path beneath the site's top, folders and all, with "/" between them; a
  // name that javapage-site's walk would not take, not ending in .java, is left out. Sources
  // given directly are given by their bare names.
  void add(std::string_view path);

  // Orders the sources as javapage-site's walk finds them, names their pages and indexes their
  // class names; gives how many there are.
  std::size_t prepare();

  std::size_t size() const { return site_.sources.size(); }
  const SiteSource& source(std::size_t i) const { return site_.sources[i]; }
  // The path of source i as it was added.
  std::string_view addedPath(std::size_t i) const;

  // The page of source i from its bytes, which need not outlive the call. When built, true and
  // page spans it until the next call; else false and reason says why.
  bool page(std::size_t i, std::string_view bytes, std::string_view& page, std::string& reason);

  // The index, and what javapage-site prints for the run; gives its exit status. A source whose
  // page was never asked for counts as a source that could not be read.
  int finish(std::string& index, std::string& console);

 private:
  SiteSettings site_;
  std::string top_;
  std::string keywordName_;
  std::vector<std::string> notes_;
  std::vector<PageOutcome> outcomes_;
  PageBuffers buffers_;
};

}  // namespace javapage::site
