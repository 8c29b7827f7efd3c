// A keyword index built from a first seed that a test chooses, with the seeds its builds took:
// tests craft keys against the hash under a seed, and tell from the record whether the index
// had to build again under a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/keyword_hash.h"
#include "convert/keyword_index.h"
#include "javapage/keyword_table.h"

namespace javapage {

// The program's seeds after the first, or the first again and again (keys that fail under one
// seed then fail under every one), each noted in taken.
struct RecordedSeeds {
  std::uint64_t firstSeed;
  bool firstSeedOnly;
  std::vector<std::uint64_t>* taken;

  std::uint64_t first() const {
    taken->push_back(firstSeed);
    return firstSeed;
  }
  std::uint64_t next(std::uint64_t failed, unsigned failures, const void* index) const {
    taken->push_back(firstSeedOnly ? firstSeed : ClockSeeds().next(failed, failures, index));
    return taken->back();
  }
};

struct SeededKeywordIndex {
  SeededKeywordIndex(const KeywordTable& keywords, std::uint64_t firstSeed,
                     bool firstSeedOnly = false)
      : index(keywords, RecordedSeeds{firstSeed, firstSeedOnly, &seeds}) {}

  std::size_t builds() const { return seeds.size(); }  // 1 when the first seed served

  std::vector<std::uint64_t> seeds;  // before index: its build notes the seeds here
  BasicKeywordIndex<RecordedSeeds> index;
};

}  // namespace javapage
