// One page of the site: its source converted by javapage's own core, the additions, and the
// page placed beneath the output folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/keyword_index.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/os.h"
#include "platform/text_blocks.h"
#include "site/page_additions.h"
#include "site/source_tree.h"

namespace javapage::site {

// Hashes a word by its bytes, for a std::string and a std::string_view alike.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view word) const {
    return std::hash<std::string_view>{}(word);
  }
};

// What every page of a site shares.
struct SiteSettings {
  std::string output;  // the output folder
  KeywordTable keywords;
  HighlightSettings settings;
  bool plain = false;
  std::vector<SiteSource> sources;
  // The sources by their class name, the name of their file without ".java", and the filter
  // in front of them.
  std::unordered_map<std::string, std::vector<std::size_t>, WordHash, std::equal_to<>> classes;
  WordFilter classFilter;
  // The class names that may link, looked up as the highlighter looks up its keys, and the
  // sources of each by the key's number.
  std::unique_ptr<const KeywordIndex> classIndex;
  std::vector<const std::vector<std::size_t>*> classSources;
  // Whether every class name that can be a word of code is a word as the writer tells words,
  // letters, digits and the underscore from a letter or underscore on: the links then go in as
  // the page is written, and otherwise afterwards, by a pass that knows the words of every
  // script and $.
  bool linksInPass = true;
};

// Fills site.classes, classFilter and linksInPass from site.sources.
void indexClasses(SiteSettings& site);

// The address from source's page of the page of the source whose class is named word: the one
// in source's own folder, else the only one of the site; nothing when there is none, when it is
// ambiguous, or when it is source itself.
std::optional<std::string> linkFor(const SiteSettings& site, std::size_t source,
                                   std::string_view word);
// The same for the sources of one class name, candidates.
std::optional<std::string> linkTo(const SiteSettings& site, std::size_t source,
                                  const std::vector<std::size_t>& candidates);

// What became of one source: its page written whole, or why not; and the summary's figures.
struct PageOutcome {
  bool written = false;
  std::string reason;
  std::uint64_t lines = 0;
  std::uint64_t characters = 0;
  std::uint64_t longLines = 0;
};

// The page of site.sources[source], as javapage writes it when it runs in the source's folder on
// the source's bare name, with the additions unless the site is plain. The buffers are the
// caller's, for one page at a time, used again from page to page: no page is held longer than
// it takes to write it.
struct PageBuffers {
  // After a page: the memory of a page of common size serves the next; that of a huge one goes
  // with it.
  void keepCommonSizesOnly() {
    constexpr std::size_t kKept = std::size_t{8} << 20;
    if (page.capacity() > kKept) page = std::string();
    if (added.capacity() > kKept) added = std::string();
  }

  std::string page;
  std::string added;
  os::PageFolder folder;  // the folder of the page placed last, open for the next one
  // The link tags of the pages being written, by the class's key number: each made once for
  // the pages of one folder, the first time one of them names the class. The folders are
  // counted, so that nothing needs clearing from one to the next.
  struct LinkTags {
    struct Tag {
      std::uint64_t folder = 0;  // the folder the tag was last made for
      std::string bytes;         // the tag and kMarkupPadding bytes, or nothing
    };
    std::uint64_t folder = 0;  // the folder of the page being written
    std::size_t source = 0;    // the page written last
    std::vector<Tag> tags;
  } links;
};

// Builds the page of site.sources[source] from text, its bytes, into buffers: outcome.written
// tells whether it was built, and bytes then spans the page, until the buffers' next use.
PageOutcome buildSitePage(std::size_t source, TextBlocks& text, const SiteSettings& site,
                          PageBuffers& buffers, std::string_view& bytes);

// Reads site.sources[source] from its file, builds its page and places it beneath the output
// folder: outcome.written only once the whole page is there.
PageOutcome writeSitePage(std::size_t source, const SiteSettings& site, PageBuffers& buffers);

}  // namespace javapage::site
