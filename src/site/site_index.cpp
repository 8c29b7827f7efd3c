/*
 * Puts the whole index together as one HTML string. A first pass over the sources sorts them into
 * pages by folder and failed ones, and sums the site's figures; the head, the site's table, the
 * failures, the filter box and a table for each folder follow. Sources and outcomes are matched by
 * place, so outcomes needs an entry for each source. The page declares UTF-8, so names are escaped
 * without turning other characters into references.
 */
#include "site/site_index.h"

#include <cstdint>
#include <map>

#include "site/page_additions.h"

namespace javapage::site {

namespace {

// Sums of page figures, for the site or one folder; a single page's row is written through one as
// well.
struct Totals {
  std::uint64_t pages = 0;
  std::uint64_t lines = 0;
  std::uint64_t characters = 0;
  std::uint64_t longLines = 0;
  void add(const PageOutcome& page) {
    ++pages;
    lines += page.lines;
    characters += page.characters;
    longLines += page.longLines;
  }
};

// Three cells, in the order of the last three headings of both kinds of table: a column added or
// moved there has to change here too.
void putFigures(const Totals& totals, std::string& out) {
  out += "<td>";
  out += std::to_string(totals.lines);
  out += "</td><td>";
  out += std::to_string(totals.characters);
  out += "</td><td>";
  out += std::to_string(totals.longLines);
  out += "</td>";
}

std::string figures(const Totals& totals) {
  std::string out;
  putFigures(totals, out);
  return out;
}

constexpr std::string_view kHead =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Index of the sources</title>\n"
    "<style>body{font-family:sans-serif;margin:1em}table{border-collapse:collapse;margin:0 0 "
    "1.5em}th,td{padding:.15em .6em;text-align:right}th:first-child,td:first-child{text-align:"
    "left}thead th{border-bottom:1px solid #888}tfoot td{border-top:1px solid #888;font-weight:"
    "bold}h2{font-size:1.1em;margin:1em 0 .3em}#filter{margin:0 0 1em}"
    "@media (prefers-color-scheme:dark){body{background:#111;color:#ddd}a{color:#8bf}}</style>\n"
    "</head>\n<body>\n";

constexpr std::string_view kTableHead =
    "<table>\n<thead><tr><th>Source</th><th>Lines</th><th>Characters</th>"
    "<th>Longer than 74</th></tr></thead>\n<tbody>\n";

// Hides the rows whose source's path does not hold the filter's text.
constexpr std::string_view kFilter =
    "<p id=\"filter\" hidden><label>Filter: <input type=\"search\"></label></p>\n"
    "<script>(function(){var p=document.getElementById('filter');p.hidden=false;"
    "var box=p.querySelector('input');box.addEventListener('input',function(){"
    "var q=box.value.toLowerCase();document.querySelectorAll('tbody tr').forEach(function(r){"
    "r.hidden=q!==''&&r.textContent.toLowerCase().indexOf(q)<0;});});})();</script>\n";

}  // namespace

std::string indexPage(const std::vector<SiteSource>& sources,
                      const std::vector<PageOutcome>& outcomes,
                      const std::vector<SourceProblem>& problems, const std::string& keywordFile) {
  // The written pages by folder, in the order of the sources.
  std::map<std::string, std::vector<std::size_t>> byFolder;
  Totals site;
  std::vector<std::string> failed;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (outcomes[i].written) {
      // The map sorts folders by their bytes, so an empty key, shown as ./ below, comes first.
      byFolder[pathOf(sources[i].folders, "")].push_back(i);
      site.add(outcomes[i]);
    } else {
      // Escaped here, so the list below writes these lines as they are; escaping them again there
      // would spoil them.
      failed.push_back(htmlText(sources[i].path, false) + ": " +
                       htmlText(outcomes[i].reason, false));
    }
  }
  for (const SourceProblem& problem : problems) {
    failed.push_back(htmlText(problem.name, false) + ": " + htmlText(problem.reason, false));
  }

  std::string out(kHead);
  out +=
      "<h1>" + std::to_string(site.pages) + (site.pages == 1 ? " source" : " sources") + "</h1>\n";
  out += "<p>Keyword file: " + htmlText(keywordFile, false) + "</p>\n";
  out +=
      "<table>\n<thead><tr><th>All sources</th><th>Lines</th><th>Characters</th>"
      "<th>Longer than 74</th></tr></thead>\n<tfoot><tr><td>" +
      std::to_string(site.pages) + (site.pages == 1 ? " page" : " pages") + "</td>" +
      figures(site) + "</tr></tfoot>\n</table>\n";
  if (!failed.empty()) {
    out += "<h2>Failed</h2>\n<ul>\n";
    for (const std::string& line : failed) out += "<li>" + line + "</li>\n";
    out += "</ul>\n";
  }
  // The script can stand before the tables because it looks the rows up at each input. It takes
  // only rows in a tbody, so the totals, which sit in a tfoot, stay visible and still count hidden
  // pages.
  out += kFilter;
  for (const auto& [folder, pages] : byFolder) {
    out += "<h2>" + (folder.empty() ? std::string("./") : htmlText(folder, false)) + "</h2>\n";
    out += kTableHead;
    Totals totals;
    for (const std::size_t i : pages) {
      const SiteSource& source = sources[i];
      totals.add(outcomes[i]);
      out += "<tr><td><a href=\"";
      // hrefOf leaves no quote, < or & in the address, so it can stand in the attribute without
      // htmlText: a folder named "a b" is written a%20b.
      out += hrefOf(pathOf(source.folders, source.pageFile));
      out += "\">";
      out += htmlText(source.name, false);
      out += "</a></td>";
      // The 1 for pages is not printed; it only fills the first field.
      putFigures(Totals{1, outcomes[i].lines, outcomes[i].characters, outcomes[i].longLines}, out);
      out += "</tr>\n";
    }
    out += "</tbody>\n<tfoot><tr><td>" + std::to_string(totals.pages) +
           (totals.pages == 1 ? " page" : " pages") + "</td>" + figures(totals) +
           "</tr></tfoot>\n</table>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace javapage::site
