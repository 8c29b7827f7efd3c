#include "site/site_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/keyword_file.h"
#include "driver/convert_in_memory.h"
#include "platform/os.h"
#include "platform/text_file.h"
#include "site/site_index.h"
#include "site/site_options.h"
#include "site/site_page.h"
#include "site/source_tree.h"

#ifndef JAVAPAGE_VERSION
#define JAVAPAGE_VERSION "unknown"
#endif

namespace javapage::site {

namespace {

constexpr std::string_view kProgram = "javapage-site";

// Text as it stands, line feeds and all: the site's console is a modern tool's, not text mode.
void say(int fd, std::string_view text) { os::writeAll(fd, text.data(), text.size()); }

void complain(std::string_view text) { say(2, complaint(text)); }

// Reads a keyword file into site; false when it cannot be opened or read whole.
bool readKeywordFile(const std::string& name, SiteSettings& site) {
  TextInputFile file;
  file.open(name);
  if (!file.isOpen()) return false;
  readKeywords(file.text(), site.keywords, site.settings);
  file.close();
  return !file.readFailed();
}

// The keyword file: the one named, else keyWords.txt here, the installed one, the one built
// in. Gives what the console and the index call it; nothing when the named one fails.
std::optional<std::string> loadKeywords(const SiteOptions& options, SiteSettings& site) {
  if (options.keywords) {
    if (!readKeywordFile(*options.keywords, site)) return std::nullopt;
    return *options.keywords;
  }
  if (readKeywordFile("keyWords.txt", site)) return "keyWords.txt in the current folder";
  site.keywords.clear();
  site.settings = HighlightSettings();
  // Where the packages and cmake --install put it, beside the program's own folder, whatever
  // the prefix: share/javapage on POSIX, the program's folder in the Windows zip.
  if (const std::optional<std::string> folder = os::programFolder()) {
#ifdef _WIN32
    const std::string installed = *folder + "\\keyWords.txt";
#else
    const std::size_t up = folder->rfind('/');
    const std::string installed =
        (up == std::string::npos ? std::string(".") : folder->substr(0, up)) +
        "/share/javapage/keyWords.txt";
#endif
    if (readKeywordFile(installed, site)) return installed;
  }
  site.keywords.clear();
  site.settings = HighlightSettings();
  TextReadBuf builtIn;
  builtIn.attach(bundledKeywordFile());
  readKeywords(builtIn, site.keywords, site.settings);
  return std::string(kBuiltInKeywordFile);
}

// Converts every source on jobs threads, each taking the next unit of work not yet taken. With
// progress, the first thread shows on standard error's line how far the pages have come, at
// most ten times a second.
std::vector<PageOutcome> writePages(const SiteSettings& site, unsigned jobs, bool progress) {
  const std::vector<SiteSource>& sources = site.sources;
  std::vector<PageOutcome> outcomes(sources.size());
  std::vector<std::string> folderOf;
  folderOf.reserve(sources.size());
  for (const SiteSource& source : sources) folderOf.push_back(pathOf(source.folders, ""));
  const std::vector<std::vector<std::size_t>> units = unitsOfWork(folderOf, jobs);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  auto work = [&](unsigned thread) {
    PageBuffers buffers;
    auto shown = std::chrono::steady_clock::now();
    for (std::size_t unit = next++; unit < units.size(); unit = next++) {
      for (const std::size_t i : units[unit]) {
        try {
          outcomes[i] = writeSitePage(i, site, buffers);
        } catch (const std::bad_alloc&) {
          outcomes[i].reason = "not enough memory";
        } catch (const std::exception& error) {
          outcomes[i].reason = error.what();
        }
        buffers.keepCommonSizesOnly();
        ++done;
        if (progress && thread == 0 &&
            std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(100)) {
          shown = std::chrono::steady_clock::now();
          std::string line = "\r";
          line += kProgram;
          line += ": ";
          line += std::to_string(done.load());
          line += "/";
          line += std::to_string(sources.size());
          line += " pages";
          say(2, line);
        }
      }
    }
  };
  const auto threads =
      static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(sources.size(), 1)));
  os::runInParallel(threads, work);
  if (progress) say(2, "\r\033[K");
  return outcomes;
}

}  // namespace

const std::string_view kBuiltInKeywordFile = "the complete keyword file built into javapage-site";

std::string complaint(std::string_view text) {
  std::string line(kProgram);
  line += ": ";
  line += text;
  line += "\n";
  return line;
}

std::string pageFailures(const std::vector<SiteSource>& sources,
                         const std::vector<PageOutcome>& outcomes, std::size_t& written) {
  std::string lines;
  written = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (outcomes[i].written) {
      ++written;
    } else {
      lines += complaint(sources[i].path + ": " + outcomes[i].reason);
    }
  }
  return lines;
}

std::string runReport(std::string_view keywordFile, std::size_t written, std::string_view output) {
  return "Keyword file: " + std::string(keywordFile) + "\n" + "Wrote " + std::to_string(written) +
         (written == 1 ? " page" : " pages") + " and " + std::string(output) + "/index.html\n";
}

int runStatus(bool everyPageWritten, bool everyNameFound, bool noPageRenamed, bool indexed) {
  // A page that had to take another name than its own is reported as a failure too: links to
  // it by its own name would not land.
  return everyPageWritten && everyNameFound && noPageRenamed && indexed ? 0 : 1;
}

std::vector<std::vector<std::size_t>> unitsOfWork(const std::vector<std::string>& folderOf,
                                                  unsigned jobs) {
  std::map<std::string_view, std::vector<std::size_t>> byFolder;
  for (std::size_t i = 0; i < folderOf.size(); ++i) byFolder[folderOf[i]].push_back(i);
  const std::size_t share =
      std::max<std::size_t>(folderOf.size() / (std::size_t{std::max(jobs, 1u)} * 4), 1);
  std::vector<std::vector<std::size_t>> units;
  for (const auto& [folder, inFolder] : byFolder) {
    for (std::size_t first = 0; first < inFolder.size(); first += share) {
      const auto from = inFolder.begin() + static_cast<std::ptrdiff_t>(first);
      units.emplace_back(
          from, from + static_cast<std::ptrdiff_t>(std::min(share, inFolder.size() - first)));
    }
  }
  std::stable_sort(units.begin(), units.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return units;
}

int siteMain(int argc, const char* const* argv) {
  SiteOptions options;
  std::string error;
  switch (readOptions(argc, argv, options, error)) {
    case Request::help:
      say(1, kUsage);
      return 0;
    case Request::version:
      say(1, std::string(kProgram) + " " + JAVAPAGE_VERSION + "\n");
      return 0;
    case Request::usageError:
      complain(error);
      say(2, "Try 'javapage-site --help' for more information.\n");
      return 2;
    case Request::run:
      break;
  }

  SiteSettings site;
  site.output = options.output;
  site.plain = options.plain;
  const std::optional<std::string> keywordFile = loadKeywords(options, site);
  if (!keywordFile) {
    complain(*options.keywords + ": the keyword file could not be read");
    return 2;
  }
  std::string reason;
  if (!os::makeFolders(site.output, reason)) {
    complain(site.output + ": " + reason);
    return 1;
  }

  std::vector<SiteSource>& sources = site.sources;
  std::vector<SourceProblem> problems;
  findSources(options.sources, site.output, sources, problems);
  for (const SourceProblem& problem : problems) complain(problem.name + ": " + problem.reason);
  std::vector<std::string> notes;
  namePages(sources, notes);
  for (const std::string& note : notes) complain(note);
  indexClasses(site);

  const unsigned jobs = options.jobs > 0 ? options.jobs : os::processorsAvailable();
  const std::vector<PageOutcome> outcomes =
      writePages(site, jobs, !options.quiet && os::isTerminal(2));

  std::size_t written = 0;
  say(2, pageFailures(sources, outcomes, written));
  const std::string index = indexPage(sources, outcomes, problems, *keywordFile);
  const bool indexed =
      os::placeFile(site.output, {}, "index.html", index.data(), index.size(), reason);
  if (!indexed) complain(site.output + "/index.html: " + reason);
  if (!options.quiet) say(1, runReport(*keywordFile, written, site.output));
  return runStatus(written == sources.size(), problems.empty(), notes.empty(), indexed);
}

}  // namespace javapage::site
