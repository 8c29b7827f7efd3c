// One page of the site: its source converted by javapage's own core, the additions, and the
// page placed beneath the output folder.
#pragma once

#include <cstdint>
#include <string>

#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "site/source_tree.h"

namespace javapage::site {

// What every page of a site shares.
struct SiteSettings {
  std::string output;  // the output folder
  KeywordTable keywords;
  HighlightSettings settings;
  bool plain = false;
};

// What became of one source: its page written whole, or why not; and the summary's figures.
struct PageOutcome {
  bool written = false;
  std::string reason;
  std::uint64_t lines = 0;
  std::uint64_t characters = 0;
  std::uint64_t longLines = 0;
};

// The page of source, as javapage writes it when it runs in the source's folder on the
// source's bare name, with the additions unless the site is plain. buffer is the caller's, for
// one page at a time: no page is held longer than it takes to write it.
PageOutcome writeSitePage(const SiteSource& source, const SiteSettings& site, std::string& buffer);

}  // namespace javapage::site
