// Keyword lookups: exact matches of whole words, and builds that keys crafted against the
// index's own hash cannot turn into long lookups.
#include "convert/keyword_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace javapage {

// The steps of the index's hash, so that tests can build keys against it.
struct KeywordIndexTestAccess {
  static constexpr std::uint64_t kFirstSeed = KeywordIndex::kFirstSeed;
  // The state after the first chunk of a word of 9 to 16 bytes; its hash is then
  // absorb(that state, its last eight bytes).
  static std::uint64_t afterFirstChunk(const std::string& word, std::uint64_t seed) {
    return KeywordIndex::absorb(KeywordIndex::initialState(word.size(), seed),
                                KeywordIndex::load64(word.data()));
  }
};

namespace {

using Access = KeywordIndexTestAccess;

std::string markupOf(const std::string& colour, const std::string& word) {
  return "<font color=\"" + colour + "\">" + word + "</font>";
}

// A colour of its own for key k ("c" + digits, appended: gcc 12 sees a false overlap in
// "c" + std::to_string(k) and warns).
std::string colourOf(std::size_t k) {
  std::string colour = "c";
  colour += std::to_string(k);
  return colour;
}

// A second word of 16 bytes with the first's length, first byte and full hash under seed,
// which differs from it in bytes 1 to 7: its last eight bytes undo the difference that those
// make in the state, so that both words reach the last round with one state.
std::string equalHashPartner(const std::string& word, std::uint64_t seed, char fill) {
  std::string partner = word;
  std::fill(partner.begin() + 1, partner.begin() + 8, fill);
  std::uint64_t last;
  std::memcpy(&last, word.data() + 8, 8);
  last ^= Access::afterFirstChunk(word, seed) ^ Access::afterFirstChunk(partner, seed);
  std::memcpy(partner.data() + 8, &last, 8);
  return partner;
}

// Words of one length, first + eight digits, whose hashes under seed all have the given top
// bits: under that seed they share one home slot in any table of up to 2^bits homes.
std::vector<std::string> wordsWithTopBits(std::size_t count, unsigned bits, std::uint64_t top,
                                          std::uint64_t seed, const std::string& first = "h") {
  std::vector<std::string> words;
  for (std::uint64_t n = 10000000; words.size() < count; ++n) {
    std::string word = first + std::to_string(n);
    if (KeywordIndex::hash(word, seed) >> (64 - bits) == top) words.push_back(word);
  }
  return words;
}

const KeywordTable kTable = {
    {"int", "blue"},
    {"interface", "blue"},
    {"_", "red"},
    {"a1", "red"},
    {"String", "green"},
    {"synchronized", "blue"},       // 12 bytes: two loads that overlap
    {"abcdefgh", "navy"},           // 8 bytes: one load
    {"abcdefghi", "navy"},          // 9: a load and one that overlaps it by seven bytes
    {"abcdefghijklmnop", "navy"},   // 16: two loads
    {"abcdefghijklmnopq", "navy"},  // 17: three
    {"e", ""},                      // a colour may be empty
    {"\xE9t\xE9", "olive"},         // bytes above 0x7F are bytes like any other
    {"while", "blue"},
    {std::string(70, 'w'), "teal"},  // past the filter's last length bit
};

struct Lookup {
  const char* name;
  std::string word;
  const char* colour;  // null for a miss
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << c.name; }
std::string lookupName(const testing::TestParamInfo<Lookup>& param) { return param.param.name; }

class KeywordLookup : public testing::TestWithParam<Lookup> {};

TEST_P(KeywordLookup, FindsExactlyTheKeys) {
  const Lookup& c = GetParam();
  const KeywordIndex index(kTable);
  const KeywordMarkup* entry = index.find(c.word);
  if (c.colour == nullptr) {
    EXPECT_EQ(entry, nullptr) << "found " << entry->word;
    return;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->word, c.word);
  EXPECT_EQ(entry->markup, markupOf(c.colour, c.word));
  // Fixed-size copies may read the padding after the markup: every byte of it is read here,
  // into a volatile so that no read is left out (AddressSanitizer tells when one is not there).
  unsigned sum = 0;
  const char* padding = entry->markup.data() + entry->markup.size();
  for (std::size_t i = 0; i < kMarkupPadding; ++i) sum += static_cast<unsigned char>(padding[i]);
  volatile unsigned sink = sum;
  (void)sink;
}

INSTANTIATE_TEST_SUITE_P(Hits, KeywordLookup,
                         testing::Values(Lookup{"ShortKey", "int", "blue"},
                                         Lookup{"LongerKeySameStart", "interface", "blue"},
                                         Lookup{"Underscore", "_", "red"},
                                         Lookup{"WithDigit", "a1", "red"},
                                         Lookup{"Capitalised", "String", "green"},
                                         Lookup{"TwelveBytes", "synchronized", "blue"},
                                         Lookup{"EightBytes", "abcdefgh", "navy"},
                                         Lookup{"NineBytes", "abcdefghi", "navy"},
                                         Lookup{"SixteenBytes", "abcdefghijklmnop", "navy"},
                                         Lookup{"SeventeenBytes", "abcdefghijklmnopq", "navy"},
                                         Lookup{"EmptyColour", "e", ""},
                                         Lookup{"BytesAboveAscii", "\xE9t\xE9", "olive"},
                                         Lookup{"SameFirstByteAsALongKey", "while", "blue"},
                                         Lookup{"SeventyBytes", std::string(70, 'w'), "teal"}),
                         lookupName);

INSTANTIATE_TEST_SUITE_P(
    Misses, KeywordLookup,
    testing::Values(
        Lookup{"EmptyWord", "", nullptr}, Lookup{"Prefix", "in", nullptr},
        Lookup{"PrefixOfTheLongerKey", "inte", nullptr}, Lookup{"KeyAndALetter", "intx", nullptr},
        Lookup{"KeyAndANul", std::string("int\0", 4), nullptr}, Lookup{"OtherCase", "Int", nullptr},
        Lookup{"AllCapitals", "INT", nullptr}, Lookup{"LowerCase", "string", nullptr},
        Lookup{"TwoUnderscores", "__", nullptr}, Lookup{"SameFirstByteAndLength", "a2", nullptr},
        Lookup{"TwelveBytesLastDiffers", "synchronizeD", nullptr},
        Lookup{"EightBytesLastDiffers", "abcdefgX", nullptr},
        Lookup{"NineBytesLastDiffers", "abcdefghX", nullptr},
        Lookup{"SixteenBytesMiddleDiffers", "abcdefgXijklmnop", nullptr},
        Lookup{"SeventeenBytesMiddleDiffers", "abcdefghXjklmnopq", nullptr},
        Lookup{"SeventeenBytesLastDiffers", "abcdefghijklmnopX", nullptr},
        Lookup{"LongKeyMiddleDiffers", std::string(35, 'w') + "v" + std::string(34, 'w'), nullptr},
        // Lengths from 63 on share the filter's last bit with the 70-byte key.
        Lookup{"ShorterThanTheLongKey", std::string(69, 'w'), nullptr},
        Lookup{"LongerThanAnyKey", std::string(71, 'w'), nullptr},
        Lookup{"FarLongerThanAnyKey", std::string(100000, 'w'), nullptr}),
    lookupName);

TEST(KeywordIndex, LongestKey) {
  EXPECT_EQ(KeywordIndex(kTable).longestKey(), 70u);
  EXPECT_EQ(KeywordIndex(KeywordTable{{"int", "blue"}, {"if", "blue"}}).longestKey(), 3u);
}

// An empty table, and one whose only key is the empty word, find nothing; no table finds the
// empty word.
TEST(KeywordIndex, EmptyTableFindsNothing) {
  for (const KeywordTable& table : {KeywordTable{}, KeywordTable{{"", "red"}}}) {
    const KeywordIndex index(table);
    EXPECT_EQ(index.longestKey(), 0u);
    for (const char* word : {"", "a", "int"}) EXPECT_EQ(index.find(word), nullptr) << word;
  }
  // The empty word that points nowhere: its first byte must not be read.
  EXPECT_EQ(KeywordIndex(kTable).find(std::string_view()), nullptr);
}

// A word with a key's first byte and length, in tables of one to four such keys: a lookup that
// stops only at a free slot runs on when the slots within reach are full, and a miss must end
// all the same.
TEST(KeywordIndex, NearMissInSmallTables) {
  const std::vector<std::string> keys = {"int", "ink", "inn", "inx"};
  for (std::size_t size = 1; size <= keys.size(); ++size) {
    KeywordTable table;
    for (std::size_t k = 0; k < size; ++k) table.emplace(keys[k], colourOf(k));
    const KeywordIndex index(table);
    for (std::size_t k = 0; k < size; ++k) {
      const KeywordMarkup* entry = index.find(keys[k]);
      ASSERT_NE(entry, nullptr) << keys[k] << " in a table of " << size;
      EXPECT_EQ(entry->markup, markupOf(colourOf(k), keys[k]));
    }
    for (const char* miss : {"ind", "inz", "inT", "Int"}) {
      EXPECT_EQ(index.find(miss), nullptr) << miss << " in a table of " << size;
    }
  }
}

// Two words with equal full hashes: a hash match alone must not be taken for the word, and the
// second of two equal hashes must be reached when the first is the other word.
TEST(KeywordIndex, EqualHashesAreToldApartByTheWords) {
  const std::uint64_t seed = Access::kFirstSeed;
  const std::string a = "k000000012345678";
  const std::string b = equalHashPartner(a, seed, '1');
  ASSERT_NE(a, b);
  ASSERT_EQ(KeywordIndex::hash(a, seed), KeywordIndex::hash(b, seed));

  const KeywordIndex both({{a, "red"}, {b, "blue"}}, seed);
  ASSERT_EQ(both.seed(), seed);  // two equal hashes fit: no new seed hid the collision
  ASSERT_NE(both.find(a), nullptr);
  ASSERT_NE(both.find(b), nullptr);
  EXPECT_EQ(both.find(a)->markup, markupOf("red", a));
  EXPECT_EQ(both.find(b)->markup, markupOf("blue", b));

  for (const auto& [key, other] : {std::pair{a, b}, std::pair{b, a}}) {
    const KeywordIndex one({{key, "red"}}, seed);
    ASSERT_EQ(one.seed(), seed);
    EXPECT_NE(one.find(key), nullptr);
    EXPECT_EQ(one.find(other), nullptr);
  }
}

// After a build whose first seed some keys were crafted against: every key is found with its
// own markup and no other word is; the index changed its seed rather than its probe limit.
void expectRebuilt(const std::vector<std::string>& keys, const std::vector<std::string>& misses) {
  KeywordTable table;
  for (std::size_t k = 0; k < keys.size(); ++k) table.emplace(keys[k], colourOf(k));
  ASSERT_EQ(table.size(), keys.size());
  const KeywordIndex index(table);
  const KeywordIndex honest(KeywordTable{{"int", "blue"}});

  EXPECT_EQ(honest.seed(), Access::kFirstSeed);
  EXPECT_NE(index.seed(), Access::kFirstSeed);  // without a new seed the keys overflow
  EXPECT_EQ(index.probeLimit(), honest.probeLimit());
  EXPECT_LE(index.probeLimit(), 16u);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const KeywordMarkup* entry = index.find(keys[k]);
    ASSERT_NE(entry, nullptr) << k;
    EXPECT_EQ(entry->markup, markupOf(colourOf(k), keys[k]));
  }
  for (const std::string& miss : misses) EXPECT_EQ(index.find(miss), nullptr);
}

// Sixty-four keys with one full hash under the first seed: one home slot, whatever the table's
// size. Keys of 16 bytes with any bytes in their second half.
TEST(KeywordIndex, KeysWithOneHashAtTheFirstSeedForceANewSeed) {
  const std::uint64_t seed = Access::kFirstSeed;
  const std::string first = "k000000012345678";
  std::vector<std::string> keys = {first};
  for (char fill = '1'; keys.size() < 65; ++fill)
    keys.push_back(equalHashPartner(first, seed, fill));
  for (const std::string& key : keys)
    ASSERT_EQ(KeywordIndex::hash(key, seed), KeywordIndex::hash(first, seed));
  const std::string miss = keys.back();  // the same hash, not in the table
  keys.pop_back();
  expectRebuilt(keys, {miss, "k000000012345679"});
}

// Forty words of one first byte and length whose hashes under the first seed share their top
// twelve bits, so one home slot in every table of up to 2^12 homes (forty keys get 256),
// though no two hashes are equal: a search of the hash's output, with KeywordIndex::hash.
TEST(KeywordIndex, KeysWithOneHomeAtTheFirstSeedForceANewSeed) {
  std::vector<std::string> words = wordsWithTopBits(41, 12, 0x123, Access::kFirstSeed, "h1");
  const std::string miss = words.back();
  words.pop_back();
  std::set<std::uint64_t> hashes;
  for (const std::string& word : words) hashes.insert(KeywordIndex::hash(word, Access::kFirstSeed));
  ASSERT_EQ(hashes.size(), words.size());
  expectRebuilt(words, {miss, "h1x"});
}

// Keys crowding the last home slot fill the slots after it, and a miss whose hash is larger
// than all of theirs passes them all: the slots end with a free one, so the search stops there
// and not past the end (AddressSanitizer tells). As many keys as the limit lets lie at one
// home, so there is no new seed.
TEST(KeywordIndex, KeysAtTheLastHomeSlotStayWithinTheSlots) {
  const std::size_t fit =
      KeywordIndex(KeywordTable{}).probeLimit() - 1;  // displacements 0 to the limit
  std::vector<std::string> words = wordsWithTopBits(fit + 1, 12, 0xFFF, Access::kFirstSeed);
  std::sort(words.begin(), words.end(), [](const std::string& x, const std::string& y) {
    return KeywordIndex::hash(x, Access::kFirstSeed) < KeywordIndex::hash(y, Access::kFirstSeed);
  });
  const std::string miss = words.back();
  words.pop_back();
  KeywordTable table;
  for (const std::string& word : words) table.emplace(word, "red");
  const KeywordIndex index(table);
  ASSERT_EQ(index.seed(), Access::kFirstSeed);
  for (const std::string& word : words) EXPECT_NE(index.find(word), nullptr) << word;
  EXPECT_EQ(index.find(miss), nullptr);
}

// Words that differ only in their middle bytes, the shape that a hash of the first and last
// eight bytes puts into one chain, build at the first seed and at the usual limit: a hash
// that left out a byte would have given them one hash and forced new seeds and a wider limit.
TEST(KeywordIndex, WordsDifferingOnlyInTheMiddleBuildAtTheFirstSeed) {
  KeywordTable table;
  std::vector<std::string> words;
  for (int n = 0; n < 20000; ++n) {
    std::string digits = std::to_string(1000000 + n).substr(1);
    words.push_back("AAAAAAAA" + digits + "AAAAAAAA");
    table.emplace(words.back(), "red");
  }
  const KeywordIndex index(table);
  EXPECT_EQ(index.seed(), Access::kFirstSeed);
  EXPECT_EQ(index.probeLimit(), KeywordIndex(KeywordTable{{"int", "blue"}}).probeLimit());
  for (const std::string& word : words) ASSERT_NE(index.find(word), nullptr) << word;
  EXPECT_EQ(index.find("AAAAAAAA" + std::string("999999") + "AAAAAAAA"), nullptr);
}

// Every byte counts, and so does the length: a change of any one byte, in words of every
// length up to five rounds, changes the hash, and so does a byte more or less.
TEST(KeywordIndex, HashCountsEveryByteAndTheLength) {
  std::set<std::uint64_t> byLength;
  for (std::size_t size = 1; size <= 40; ++size) {
    std::string word;
    for (std::size_t i = 0; i < size; ++i) word.push_back(static_cast<char>('a' + i % 26));
    const std::uint64_t wordHash = KeywordIndex::hash(word, Access::kFirstSeed);
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = word;
      changed[at] = '#';
      EXPECT_NE(KeywordIndex::hash(changed, Access::kFirstSeed), wordHash)
          << "byte " << at << " of " << size;
    }
    byLength.insert(KeywordIndex::hash(std::string(size, 'a'), Access::kFirstSeed));
  }
  EXPECT_EQ(byLength.size(), 40u);
}

// The seed a test gives is the one in use when the keys fit under it.
TEST(KeywordIndex, GivenSeedIsTheFirstTried) {
  EXPECT_EQ(KeywordIndex(kTable, 12345).seed(), 12345u);
  EXPECT_NE(KeywordIndex(kTable, 12345).find("int"), nullptr);
}

}  // namespace
}  // namespace javapage
