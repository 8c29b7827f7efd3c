// The site's index: every page by folder with the summary's figures, totals for each folder and
// for the site, the keyword file used and the sources that failed. Plain HTML: it reads without
// script, which only adds a filter box.
#pragma once

#include <string>
#include <vector>

#include "site/site_page.h"
#include "site/source_tree.h"

namespace javapage::site {

std::string indexPage(const std::vector<SiteSource>& sources,
                      const std::vector<PageOutcome>& outcomes,
                      const std::vector<SourceProblem>& problems, const std::string& keywordFile);

}  // namespace javapage::site
