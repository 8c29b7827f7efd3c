// The conversion alone, on Java sources held in memory: writePage with the highlighter and the
// keyword file in bench/keyWords.txt, in bytes of source per second.
//
//   convert_bench [--keywords=FILE] [benchmark flags] SOURCE.java...
//
// Every source gives two cases: the page into a buffer that is thrown away at every flush (the
// conversion's own cost), and the page through the text-mode file layer into /dev/null (adding the
// CR LF translation and the one write per line that the page's flushing costs).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

void convertToMemory(benchmark::State& state, Source& source, const KeywordTable& loaded,
                     const HighlightSettings& settings) {
  KeywordTable keywords = keywordsFor(loaded, settings, source.name);
  for (auto _ : state) {
    source.blocks->rewind();
    TextWriteBuf out;  // attached to no file, it forgets what it is given at every flush
    ConversionStats stats;
    const KeywordIndex index(keywords);
    writePage(*source.blocks, out, source.name + ".html", settings, stats, &index);
    benchmark::DoNotOptimize(stats.characterCount);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.text.size()));
}

void convertToNullFile(benchmark::State& state, Source& source, const KeywordTable& loaded,
                       const HighlightSettings& settings) {
  KeywordTable keywords = keywordsFor(loaded, settings, source.name);
  int fd = os::openForWriting("/dev/null");
  if (fd == os::kNoFile) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) {
    source.blocks->rewind();
    TextWriteBuf out;
    out.attach(fd);
    ConversionStats stats;
    const KeywordIndex index(keywords);
    writePage(*source.blocks, out, source.name + ".html", settings, stats, &index);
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
  std::vector<std::string> sourcePaths;
  for (int i = 1; i < argc; ++i) {
    const char* keywordFlag = "--keywords=";
    if (std::strncmp(argv[i], keywordFlag, std::strlen(keywordFlag)) == 0) {
      keywordPath = argv[i] + std::strlen(keywordFlag);
    } else {
      sourcePaths.emplace_back(argv[i]);
    }
  }
  if (sourcePaths.empty()) {
    (void)std::fprintf(stderr, "usage: %s [--keywords=FILE] [benchmark flags] SOURCE.java...\n",
                       argv[0]);
    return 2;
  }

  std::ifstream keywordFile(keywordPath, std::ios::binary);
  if (!keywordFile) {
    (void)std::fprintf(stderr, "cannot read %s\n", keywordPath.c_str());
    return 2;
  }
  static KeywordTable loaded;
  static HighlightSettings settings;
  readKeywords(keywordFile, loaded, settings);

  static std::vector<std::unique_ptr<Source>> sources;
  for (const std::string& path : sourcePaths) {
    auto source = std::make_unique<Source>();
    source->name = std::filesystem::path(path).stem().string();
    if (!readWhole(path, source->text)) {
      (void)std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 2;
    }
    source->blocks = std::make_unique<testing_support::MemoryBlocks>(source->text, kTextBufferSize);
    Source& s = *source;
    benchmark::RegisterBenchmark(("WritePage/memory/" + s.name).c_str(), [&s](
                                                                             benchmark::State& st) {
      convertToMemory(st, s, loaded, settings);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("WritePage/textfile/" + s.name).c_str(),
        [&s](benchmark::State& st) { convertToNullFile(st, s, loaded, settings); })
        ->Unit(benchmark::kMillisecond);
    sources.push_back(std::move(source));
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
