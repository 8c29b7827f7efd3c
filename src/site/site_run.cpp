#include "site/site_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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
#ifndef JAVAPAGE_INSTALLED_KEYWORDS
#define JAVAPAGE_INSTALLED_KEYWORDS ""
#endif

namespace javapage::site {

namespace {

constexpr std::string_view kProgram = "javapage-site";

// Text as it stands, line feeds and all: the site's console is a modern tool's, not text mode.
void say(int fd, std::string_view text) { os::writeAll(fd, text.data(), text.size()); }

void complain(std::string_view text) {
  say(2, std::string(kProgram) + ": " + std::string(text) + "\n");
}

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
  const std::string installed = JAVAPAGE_INSTALLED_KEYWORDS;
  if (!installed.empty() && readKeywordFile(installed, site)) return installed;
  site.keywords.clear();
  site.settings = HighlightSettings();
  TextReadBuf builtIn;
  builtIn.attach(bundledKeywordFile());
  readKeywords(builtIn, site.keywords, site.settings);
  return "the complete keyword file built into javapage-site";
}

// Shows how far the pages have come on a terminal's line, until stopped.
class Progress {
 public:
  Progress(bool shown, std::size_t total, const std::atomic<std::size_t>& done)
      : total_(total), done_(done) {
    if (shown) thread_ = std::thread([this] { show(); });
  }
  ~Progress() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    woken_.notify_all();
    if (thread_.joinable()) {
      thread_.join();
      say(2, "\r\033[K");
    }
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

 private:
  void show() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopped_) {
      say(2, "\r" + std::string(kProgram) + ": " + std::to_string(done_.load()) + "/" +
                 std::to_string(total_) + " pages");
      woken_.wait_for(lock, std::chrono::milliseconds(100));
    }
  }

  std::size_t total_;
  const std::atomic<std::size_t>& done_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopped_ = false;
  std::thread thread_;
};

// Converts every source on jobs threads, each taking the next source not yet taken.
std::vector<PageOutcome> writePages(const std::vector<SiteSource>& sources,
                                    const SiteSettings& site, unsigned jobs, bool progress) {
  std::vector<PageOutcome> outcomes(sources.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  {
    const Progress shown(progress, sources.size(), done);
    auto work = [&] {
      std::string buffer;
      for (std::size_t i = next++; i < sources.size(); i = next++) {
        try {
          outcomes[i] = writeSitePage(sources[i], site, buffer);
        } catch (const std::bad_alloc&) {
          outcomes[i].reason = "not enough memory";
        } catch (const std::exception& error) {
          outcomes[i].reason = error.what();
        }
        buffer = std::string();
        ++done;
      }
    };
    const unsigned threads =
        static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(sources.size(), 1)));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
  }
  return outcomes;
}

}  // namespace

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

  std::vector<SiteSource> sources;
  std::vector<SourceProblem> problems;
  findSources(options.sources, site.output, sources, problems);
  for (const SourceProblem& problem : problems) complain(problem.name + ": " + problem.reason);
  std::vector<std::string> notes;
  namePages(sources, notes);
  for (const std::string& note : notes) complain(note);

  const unsigned jobs = options.jobs > 0 ? options.jobs : os::processorsAvailable();
  const std::vector<PageOutcome> outcomes =
      writePages(sources, site, jobs, !options.quiet && os::isTerminal(2));

  std::size_t written = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (outcomes[i].written) {
      ++written;
    } else {
      complain(sources[i].path + ": " + outcomes[i].reason);
    }
  }
  const std::string index = indexPage(sources, outcomes, problems, *keywordFile);
  const bool indexed = os::placeFile(site.output, {}, "index.html", index.data(), index.size(),
                                     reason);
  if (!indexed) complain(site.output + "/index.html: " + reason);
  if (!options.quiet) {
    say(1, "Keyword file: " + *keywordFile + "\n");
    say(1, "Wrote " + std::to_string(written) + (written == 1 ? " page" : " pages") + " and " +
               site.output + "/index.html\n");
  }
  return written == sources.size() && problems.empty() && indexed ? 0 : 1;
}

}  // namespace javapage::site
