// The conversion alone, on Java sources held in memory: writePage with the highlighter and the
// keyword file in bench/keyWords.txt, in bytes of source per second.
//
//   convert_bench [--keywords=FILE] [--classifier=NAME] [--index-once] [benchmark flags]
//                 SOURCE.java...
//
// Every source gives two cases: the page into a buffer that is thrown away at every flush (the
// conversion's own cost), and the page through the text-mode file layer into /dev/null (adding the
// CR LF translation and the one write per line that the page's flushing costs).
//
// --classifier picks the block classifier: avx2, sse2, table, or machine (the default: the one
// javapage runs here). The name of the one measured is in the output's context, "classifier".
// Each iteration builds the keyword index, as every run of javapage does; with --index-once it is
// built once before the iterations, so that a large keyword file's build does not hide the
// lookups.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classifiers.h"
#include "config/keyword_file.h"
#include "convert/document_writer.h"
#include "convert/keyword_index.h"
#include "javapage/conversion_stats.h"
#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/os.h"
#include "platform/text_buffer.h"
#include "support/conversion.h"

namespace {

using namespace javapage;

struct Options {
  ClassifyBlock classify = classifierForThisMachine();
  bool indexOnce = false;
};

struct Source {
  std::string name;  // the class name the driver would enter: the file's stem
  std::string text;
  std::unique_ptr<testing_support::MemoryBlocks> blocks;  // the text, handed out as a file's
};

KeywordTable keywordsFor(const KeywordTable& loaded, const HighlightSettings& settings,
                         const std::string& className) {
  KeywordTable keywords = loaded;
  keywords.insert_or_assign(className, settings.classNameColor);
  return keywords;
}

// The index of one iteration: the one built before them all, or a new one.
class IndexFor {
 public:
  IndexFor(const std::unique_ptr<KeywordIndex>& once, const KeywordTable& keywords) {
    if (once) {
      index_ = once.get();
    } else {
      own_.emplace(keywords);
      index_ = &*own_;
    }
  }
  const KeywordIndex* get() const { return index_; }

 private:
  std::optional<KeywordIndex> own_;
  const KeywordIndex* index_;
};

std::unique_ptr<KeywordIndex> indexOnce(const Options& options, const KeywordTable& keywords) {
  return options.indexOnce ? std::make_unique<KeywordIndex>(keywords) : nullptr;
}

void convertToMemory(benchmark::State& state, Source& source, const KeywordTable& loaded,
                     const HighlightSettings& settings, const Options& options) {
  KeywordTable keywords = keywordsFor(loaded, settings, source.name);
  const std::unique_ptr<KeywordIndex> once = indexOnce(options, keywords);
  for (auto _ : state) {
    source.blocks->rewind();
    TextWriteBuf out;  // attached to no file, it forgets what it is given at every flush
    ConversionStats stats;
    const IndexFor index(once, keywords);
    writePage(*source.blocks, out, source.name + ".html", settings, stats, index.get(),
              options.classify);
    benchmark::DoNotOptimize(stats.characterCount);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.text.size()));
}

void convertToNullFile(benchmark::State& state, Source& source, const KeywordTable& loaded,
                       const HighlightSettings& settings, const Options& options) {
  KeywordTable keywords = keywordsFor(loaded, settings, source.name);
  const std::unique_ptr<KeywordIndex> once = indexOnce(options, keywords);
  bool created = false;
  int fd = os::openForWriting("/dev/null", created);
  if (fd == os::kNoFile) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) {
    source.blocks->rewind();
    TextWriteBuf out;
    out.attach(fd);
    ConversionStats stats;
    const IndexFor index(once, keywords);
    writePage(*source.blocks, out, source.name + ".html", settings, stats, index.get(),
              options.classify);
    benchmark::DoNotOptimize(stats.characterCount);
  }
  os::closeFile(fd);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.text.size()));
}

bool readWhole(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);

  std::string keywordPath = JAVAPAGE_BENCH_KEYWORDS;
  static Options options;
  bench::NamedClassifier classifier = bench::machineClassifier();
  std::vector<std::string> sourcePaths;
  const std::string_view keywordFlag = "--keywords=";
  const std::string_view classifierFlag = "--classifier=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(keywordFlag)) {
      keywordPath = arg.substr(keywordFlag.size());
    } else if (arg.starts_with(classifierFlag)) {
      classifier = bench::classifierNamed(argv[i] + classifierFlag.size());
      if (!classifier.classify) {
        (void)std::fprintf(stderr, "no classifier %s in this build on this processor\n",
                           classifier.name);
        return 2;
      }
    } else if (arg == "--index-once") {
      options.indexOnce = true;
    } else {
      sourcePaths.emplace_back(arg);
    }
  }
  if (sourcePaths.empty()) {
    (void)std::fprintf(stderr,
                       "usage: %s [--keywords=FILE] [--classifier=avx2|sse2|table|machine] "
                       "[--index-once] [benchmark flags] SOURCE.java...\n",
                       argv[0]);
    return 2;
  }
  options.classify = classifier.classify;
  benchmark::AddCustomContext("classifier", classifier.name);
  benchmark::AddCustomContext("keyword index", options.indexOnce ? "built once" : "built per page");

  static std::string keywordText;
  if (!readWhole(keywordPath, keywordText)) {
    (void)std::fprintf(stderr, "cannot read %s\n", keywordPath.c_str());
    return 2;
  }
  static KeywordTable loaded;
  static HighlightSettings settings;
  TextReadBuf keywordFile;
  keywordFile.attach(keywordText);
  readKeywords(keywordFile, loaded, settings);

  static std::vector<std::unique_ptr<Source>> sources;
  for (const std::string& path : sourcePaths) {
    auto source = std::make_unique<Source>();
    source->name = std::filesystem::path(path).stem().string();
    if (!readWhole(path, source->text)) {
      (void)std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 2;
    }
    source->blocks = std::make_unique<testing_support::MemoryBlocks>(
        source->text, kTextBufferSize, 0, testing_support::MemoryBlocks::Handout::inPlace);
    Source& s = *source;
    benchmark::RegisterBenchmark(("WritePage/memory/" + s.name).c_str(), [&s](
                                                                             benchmark::State& st) {
      convertToMemory(st, s, loaded, settings, options);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("WritePage/textfile/" + s.name).c_str(),
        [&s](benchmark::State& st) { convertToNullFile(st, s, loaded, settings, options); })
        ->Unit(benchmark::kMillisecond);
    sources.push_back(std::move(source));
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
