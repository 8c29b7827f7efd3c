// The conversion in memory, convertInMemory, natively: what the web page's module runs, timed
// on the same source and keyword file, so that bench/web/bench.mjs can set the two side by side.
//
//   in_memory_bench SOURCE KEYWORDS ROUNDS
//
// Prints one line: the MB (10^6 bytes) of source a second of each round, separated by blanks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/convert_in_memory.h"

namespace {

std::string readAll(const char* name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "in_memory_bench: cannot read %s\n", name);
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: in_memory_bench SOURCE KEYWORDS ROUNDS\n");
    return 2;
  }
  const std::string source = readAll(argv[1]);
  const std::string keywords = readAll(argv[2]);
  const int rounds = std::atoi(argv[3]);
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const javapage::InMemoryConversion run =
        javapage::convertInMemory(source, "Corpus.java", keywords);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (run.exitCode != 0) {
      std::fprintf(stderr, "in_memory_bench: the conversion failed\n");
      return 1;
    }
    std::printf("%s%.1f", round > 0 ? " " : "",
                static_cast<double>(source.size()) / 1e6 / took.count());
  }
  std::printf("\n");
  return 0;
}
