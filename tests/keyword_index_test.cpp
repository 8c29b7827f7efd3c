// Keyword lookups: exact matches of whole words, and builds that keys crafted against the
// index's own hash cannot turn into long lookups.
#include "convert/keyword_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/keyword_hash.h"
#include "support/recorded_seeds.h"

namespace javapage {

namespace {

constexpr std::uint64_t kFirstSeed = KeywordHash::kFirstSeed;
constexpr std::uint64_t kGamma = KeywordHash::kFirstSeed;  // splitmix64's increment
// As many keys as one home slot holds: the index's displacement limit, 8, and the home itself.
// KeysBeyondOneHomeForceANewSeed holds the index to it.
constexpr std::size_t kKeysAtOneHome = 9;

std::uint64_t hashOf(std::string_view word, std::uint64_t seed) {
  return KeywordHash::of(seed)(word);
}

std::string bytesOf(std::uint64_t value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}
// The keys that a short word's halves are xored with before they are multiplied, as 8 bytes
// each: a half equal to its key makes the product zero, whatever the other half holds.
std::string lowKey(std::uint64_t seed) { return bytesOf(KeywordHash::of(seed).low); }
std::string highKey(std::uint64_t seed) { return bytesOf(KeywordHash::of(seed).high); }
std::uint64_t lengthKey(std::uint64_t seed) { return KeywordHash::of(seed).length; }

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

// The word looked up as a source holds it: where kReadsPastWord bytes after it can be read,
// here exactly that many, so that AddressSanitizer tells of a read past them. They hold after
// and then fill: what they hold must not change the result.
template <typename Index>
const KeywordMarkup* lookUp(const Index& index, std::string_view word, std::string_view after = {},
                            char fill = '\0') {
  // The bound tells gcc 12 that the size below does not wrap (it warns of a copy of 2^64 - 16
  // bytes without it).
  if (word.size() > (std::size_t{1} << 24)) throw std::length_error("word too long for a test");
  std::vector<char> bytes(word.size() + KeywordIndex::kReadsPastWord, fill);
  for (std::size_t i = 0; i < word.size(); ++i) bytes[i] = word[i];
  const std::size_t afterSize = std::min(after.size(), KeywordIndex::kReadsPastWord);
  for (std::size_t i = 0; i < afterSize; ++i) bytes[word.size() + i] = after[i];
  return index.find(std::string_view(bytes.data(), word.size()));
}

// Words of 16 bytes with one hash under seed: one half of each is the hash's key for that
// half, so the product the hash takes of the halves is zero whatever the other half holds.
// The other halves are given, eight bytes each.
std::string withLowHalfKeyed(const std::string& high, std::uint64_t seed) {
  return lowKey(seed) + high;
}
std::string withHighHalfKeyed(const std::string& low, std::uint64_t seed) {
  return low + highKey(seed);
}
// Words of 32 bytes with one hash under seed: the low half of the last 16 bytes is the key for
// it, so the last product is zero whatever the other 24 bytes hold.
std::string withLastChunkKeyed(const std::string& first16, const std::string& last8,
                               std::uint64_t seed) {
  return first16 + lowKey(seed) + last8;
}

// The inverse of the splitmix64 finalizer, so that a test can choose the seed whose keys it
// needs: each xorshift undone by xoring in the shifted value again, each multiply by the
// factor's inverse modulo 2^64 (Newton's iteration doubles the bits right at every step).
std::uint64_t inverseOf(std::uint64_t odd) {
  std::uint64_t inverse = odd;  // right in the lowest three bits
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}
std::uint64_t unmix(std::uint64_t x) {
  x ^= (x >> 31) ^ (x >> 62);
  x *= inverseOf(0x94D049BB133111EBu);
  x ^= (x >> 27) ^ (x >> 54);
  x *= inverseOf(0xBF58476D1CE4E5B9u);
  x ^= (x >> 30) ^ (x >> 60);
  return x;
}

// Words of one length, first + eight digits, whose hashes under seed all have the given top
// bits: under that seed they share one home slot in any table of up to 2^bits homes.
std::vector<std::string> wordsWithTopBits(std::size_t count, unsigned bits, std::uint64_t top,
                                          std::uint64_t seed, const std::string& first = "h") {
  std::vector<std::string> words;
  for (std::uint64_t n = 10000000; words.size() < count; ++n) {
    std::string word = first + std::to_string(n);
    if (hashOf(word, seed) >> (64 - bits) == top) words.push_back(word);
  }
  return words;
}

const KeywordTable kTable = {
    {"int", "blue"},
    {"interface", "blue"},
    {"_", "red"},
    {"a1", "red"},
    {"String", "green"},
    {"synchronized", "blue"},       // 12 bytes: half of the high half
    {"abcdefgh", "navy"},           // 8 bytes: the low half, the high one empty
    {"abcdefghi", "navy"},          // 9: one byte in the high half
    {"abcdefghijklmnop", "navy"},   // 16: both halves whole
    {"abcdefghijklmnopq", "navy"},  // 17: two chunks of 16 that overlap by 15
    {"e", ""},                      // a colour may be empty
    {"\xE9t\xE9", "olive"},         // bytes above 0x7F are bytes like any other
    {"while", "blue"},
    {std::string(70, 'w'), "teal"},     // the filter's bit 70 % 64 = 6
    {std::string("nul\0", 4), "gray"},  // a zero byte is a byte like any other
};

struct Lookup {
  const char* name;
  std::string word;
  const char* colour;  // null for a miss
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << c.name; }
std::string lookupName(const testing::TestParamInfo<Lookup>& param) { return param.param.name; }

class KeywordLookup : public testing::TestWithParam<Lookup> {};

// The bytes after the word in the source, among them what would make it a longer key.
std::vector<std::pair<std::string, char>> bytesAfter(const std::string& word) {
  std::vector<std::pair<std::string, char>> after = {{"", '\0'}, {"", '\xFF'}, {"", ' '}};
  for (const auto& [key, colour] : kTable) {
    if (key.size() > word.size() && key.compare(0, word.size(), word) == 0) {
      after.emplace_back(key.substr(word.size()), '\0');
    }
  }
  return after;
}

TEST_P(KeywordLookup, FindsExactlyTheKeys) {
  const Lookup& c = GetParam();
  const KeywordIndex index(kTable);
  for (const auto& [after, fill] : bytesAfter(c.word)) {
    SCOPED_TRACE("followed by \"" + after + "\" and byte " + std::to_string(fill & 0xFF));
    const KeywordMarkup* entry = lookUp(index, c.word, after, fill);
    if (c.colour == nullptr) {
      EXPECT_EQ(entry, nullptr) << "found " << entry->word;
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->word, c.word);
    EXPECT_EQ(entry->markup, markupOf(c.colour, c.word));
  }
  const KeywordMarkup* entry = lookUp(index, c.word);
  if (entry == nullptr) return;
  // Fixed-size copies may read the padding after the markup: every byte of it is read here,
  // into a volatile so that no read is left out (AddressSanitizer tells when one is not there).
  unsigned sum = 0;
  const char* padding = entry->markup.data() + entry->markup.size();
  for (std::size_t i = 0; i < kMarkupPadding; ++i) sum += static_cast<unsigned char>(padding[i]);
  volatile unsigned sink = sum;
  (void)sink;
}

INSTANTIATE_TEST_SUITE_P(
    Hits, KeywordLookup,
    testing::Values(
        Lookup{"ShortKey", "int", "blue"}, Lookup{"LongerKeySameStart", "interface", "blue"},
        Lookup{"Underscore", "_", "red"}, Lookup{"WithDigit", "a1", "red"},
        Lookup{"Capitalised", "String", "green"}, Lookup{"TwelveBytes", "synchronized", "blue"},
        Lookup{"EightBytes", "abcdefgh", "navy"}, Lookup{"NineBytes", "abcdefghi", "navy"},
        Lookup{"SixteenBytes", "abcdefghijklmnop", "navy"},
        Lookup{"SeventeenBytes", "abcdefghijklmnopq", "navy"}, Lookup{"EmptyColour", "e", ""},
        Lookup{"BytesAboveAscii", "\xE9t\xE9", "olive"},
        Lookup{"SameFirstByteAsALongKey", "while", "blue"},
        Lookup{"SeventyBytes", std::string(70, 'w'), "teal"},
        Lookup{"EndsInAZeroByte", std::string("nul\0", 4), "gray"}),
    lookupName);

INSTANTIATE_TEST_SUITE_P(
    Misses, KeywordLookup,
    testing::Values(Lookup{"EmptyWord", "", nullptr}, Lookup{"Prefix", "in", nullptr},
                    Lookup{"PrefixOfTheLongerKey", "inte", nullptr},
                    Lookup{"KeyAndALetter", "intx", nullptr},
                    Lookup{"KeyAndANul", std::string("int\0", 4), nullptr},
                    Lookup{"KeyWithoutItsZeroByte", "nul", nullptr},
                    Lookup{"KeyAndAnotherZeroByte", std::string("nul\0\0", 5), nullptr},
                    Lookup{"SixteenBytesAndANul", std::string("abcdefghijklmnop\0", 17), nullptr},
                    Lookup{"OtherCase", "Int", nullptr}, Lookup{"AllCapitals", "INT", nullptr},
                    Lookup{"LowerCase", "string", nullptr}, Lookup{"TwoUnderscores", "__", nullptr},
                    Lookup{"SameFirstByteAndLength", "a2", nullptr},
                    Lookup{"TwelveBytesLastDiffers", "synchronizeD", nullptr},
                    Lookup{"EightBytesLastDiffers", "abcdefgX", nullptr},
                    Lookup{"NineBytesLastDiffers", "abcdefghX", nullptr},
                    Lookup{"SixteenBytesMiddleDiffers", "abcdefgXijklmnop", nullptr},
                    Lookup{"SeventeenBytesMiddleDiffers", "abcdefghXjklmnopq", nullptr},
                    Lookup{"SeventeenBytesLastDiffers", "abcdefghijklmnopX", nullptr},
                    Lookup{"LongKeyMiddleDiffers",
                           std::string(35, 'w') + "v" + std::string(34, 'w'), nullptr},
                    Lookup{"ShorterThanTheLongKey", std::string(69, 'w'), nullptr},
                    Lookup{"LongerThanAnyKey", std::string(71, 'w'), nullptr},
                    // Lengths 6 and 134 share the filter's bit with the 70-byte key.
                    Lookup{"ShortWithTheLongKeysFilterBit", std::string(6, 'w'), nullptr},
                    Lookup{"LongerWithTheLongKeysFilterBit", std::string(134, 'w'), nullptr},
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
    for (const char* word : {"", "a", "int"}) EXPECT_EQ(lookUp(index, word), nullptr) << word;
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
      const KeywordMarkup* entry = lookUp(index, keys[k]);
      ASSERT_NE(entry, nullptr) << keys[k] << " in a table of " << size;
      EXPECT_EQ(entry->markup, markupOf(colourOf(k), keys[k]));
    }
    for (const char* miss : {"ind", "inz", "inT", "Int"}) {
      EXPECT_EQ(lookUp(index, miss), nullptr) << miss << " in a table of " << size;
    }
  }
}

// Two words with equal full hashes, of one length and first byte, that differ in one half:
// a hash match alone must not be taken for the word, and the second of two equal hashes must
// be reached when the first is the other word.
struct EqualHashes {
  const char* name;
  std::string a;
  std::string b;
};

void PrintTo(const EqualHashes& c, std::ostream* os) { *os << c.name; }

class KeywordEqualHashes : public testing::TestWithParam<EqualHashes> {};

TEST_P(KeywordEqualHashes, AreToldApartByTheWords) {
  const std::uint64_t seed = kFirstSeed;
  const auto& [name, a, b] = GetParam();
  ASSERT_NE(a, b);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a[0], b[0]);
  ASSERT_EQ(hashOf(a, seed), hashOf(b, seed));

  const SeededKeywordIndex both({{a, "red"}, {b, "blue"}}, seed);
  ASSERT_EQ(both.builds(), 1u);  // two equal hashes fit: no new seed hid the collision
  ASSERT_NE(lookUp(both.index, a), nullptr);
  ASSERT_NE(lookUp(both.index, b), nullptr);
  EXPECT_EQ(lookUp(both.index, a)->markup, markupOf("red", a));
  EXPECT_EQ(lookUp(both.index, b)->markup, markupOf("blue", b));

  for (const auto& [key, other] : {std::pair{a, b}, std::pair{b, a}}) {
    const SeededKeywordIndex one({{key, "red"}}, seed);
    ASSERT_EQ(one.builds(), 1u);
    EXPECT_NE(lookUp(one.index, key), nullptr);
    EXPECT_EQ(lookUp(one.index, other), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    HalvesDiffer, KeywordEqualHashes,
    testing::Values(EqualHashes{"LowHalf", withHighHalfKeyed("k0000000", kFirstSeed),
                                withHighHalfKeyed("k1111111", kFirstSeed)},
                    EqualHashes{"HighHalf", withLowHalfKeyed("00000000", kFirstSeed),
                                withLowHalfKeyed("11111111", kFirstSeed)},
                    EqualHashes{"LongWordFirstBytes",
                                withLastChunkKeyed("k000000000000000", "00000000", kFirstSeed),
                                withLastChunkKeyed("k111111100000000", "00000000", kFirstSeed)},
                    EqualHashes{"LongWordMiddleBytes",
                                withLastChunkKeyed("k000000000000000", "00000000", kFirstSeed),
                                withLastChunkKeyed("k000000011111111", "00000000", kFirstSeed)},
                    EqualHashes{"LongWordLastBytes",
                                withLastChunkKeyed("k000000000000000", "00000000", kFirstSeed),
                                withLastChunkKeyed("k000000000000000", "11111111", kFirstSeed)}),
    [](const testing::TestParamInfo<EqualHashes>& param) { return param.param.name; });

// A key and the key with a zero byte more have the same halves, so only their lengths tell
// them apart. Under a seed whose length key is 1 their hashes differ by one and share a tag,
// the top 31 bits of the hash that slots compare: the lookup must compare the lengths. Each
// table also holds a key of the other word's first byte and length, so that the filter lets
// the other word through.
TEST(KeywordIndex, EqualHalvesAreToldApartByTheLengths) {
  const std::uint64_t seed = unmix(1) - 3 * kGamma;
  ASSERT_EQ(lengthKey(seed), 1u);
  for (const std::string& key : {std::string("int"), std::string("abcdefgh")}) {
    const std::string longer = key + '\0';
    ASSERT_EQ(hashOf(key, seed) >> 33, hashOf(longer, seed) >> 33) << key;
    for (const auto& [in, out] : {std::pair{key, longer}, std::pair{longer, key}}) {
      const SeededKeywordIndex one({{in, "red"}, {std::string(out.size(), key[0]), "blue"}}, seed);
      ASSERT_EQ(one.builds(), 1u);
      EXPECT_NE(lookUp(one.index, in), nullptr);
      EXPECT_EQ(lookUp(one.index, out), nullptr) << out.size() << " bytes, the key " << in.size();
    }
  }
}

// The same for words of more than 16 bytes: under a seed whose low key is eight bytes 'A', a
// word that ends in sixteen of them and the word with one more have the low half of their last
// 16 bytes equal to the key, so both have the hash of a zero product. The shorter is a prefix
// of the longer, so only their lengths tell them apart.
TEST(KeywordIndex, LongWordAndItsPrefixAreToldApartByTheLengths) {
  const std::uint64_t seed = unmix(0x4141414141414141u) - kGamma;
  ASSERT_EQ(lowKey(seed), "AAAAAAAA");
  std::string shorter(32, 'A');
  shorter.replace(0, 16, "k000000000000000");
  const std::string longer = shorter + 'A';
  ASSERT_EQ(hashOf(shorter, seed), hashOf(longer, seed));
  for (const auto& [in, out] : {std::pair{shorter, longer}, std::pair{longer, shorter}}) {
    const SeededKeywordIndex one({{in, "red"}, {std::string(out.size(), 'k'), "blue"}}, seed);
    ASSERT_EQ(one.builds(), 1u);
    EXPECT_NE(lookUp(one.index, in), nullptr);
    EXPECT_EQ(lookUp(one.index, out), nullptr) << out.size() << " bytes, the key " << in.size();
  }
}

// After a build whose first seed some keys were crafted against: every key is found with its
// own markup and no other word is, in the program's index and in one whose seeds are recorded;
// the latter took one more build, under a new seed, rather than a wider displacement limit
// (which comes only after eight failed builds).
void expectRebuilt(const std::vector<std::string>& keys, const std::vector<std::string>& misses) {
  KeywordTable table;
  for (std::size_t k = 0; k < keys.size(); ++k) table.emplace(keys[k], colourOf(k));
  ASSERT_EQ(table.size(), keys.size());
  const SeededKeywordIndex seeded(table, kFirstSeed);
  EXPECT_EQ(seeded.builds(), 2u);  // without a new seed the keys overflow
  const KeywordIndex index(table);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    for (const KeywordMarkup* entry : {lookUp(index, keys[k]), lookUp(seeded.index, keys[k])}) {
      ASSERT_NE(entry, nullptr) << k;
      EXPECT_EQ(entry->markup, markupOf(colourOf(k), keys[k]));
    }
  }
  for (const std::string& miss : misses) {
    EXPECT_EQ(lookUp(index, miss), nullptr);
    EXPECT_EQ(lookUp(seeded.index, miss), nullptr);
  }
}

// Sixty-four keys with one full hash under the first seed: one home slot, whatever the table's
// size. Keys of 16 bytes with any bytes in their first half.
TEST(KeywordIndex, KeysWithOneHashAtTheFirstSeedForceANewSeed) {
  const std::uint64_t seed = kFirstSeed;
  std::vector<std::string> keys;
  for (int n = 0; keys.size() < 65; ++n) {
    keys.push_back(withHighHalfKeyed(std::to_string(10000000 + n), seed));
  }
  for (const std::string& key : keys) ASSERT_EQ(hashOf(key, seed), hashOf(keys[0], seed));
  const std::string miss = keys.back();  // the same hash, not in the table
  keys.pop_back();
  expectRebuilt(keys, {miss, "1000000012345679"});
}

// Forty words of one first byte and length whose hashes under the first seed share their top
// twelve bits, so one home slot in every table of up to 2^12 homes (forty keys get 256),
// though no two hashes are equal: a search of the hash's output, with KeywordIndex::hash.
TEST(KeywordIndex, KeysWithOneHomeAtTheFirstSeedForceANewSeed) {
  std::vector<std::string> words = wordsWithTopBits(41, 12, 0x123, kFirstSeed, "h1");
  const std::string miss = words.back();
  words.pop_back();
  std::set<std::uint64_t> hashes;
  for (const std::string& word : words) hashes.insert(hashOf(word, kFirstSeed));
  ASSERT_EQ(hashes.size(), words.size());
  expectRebuilt(words, {miss, "h1x"});
}

// Keys crowding the last home slot fill the slots after it, and a miss whose hash is larger
// than all of theirs passes them all: the slots end with a free one, so the search stops there
// and not past the end (AddressSanitizer tells). As many keys as the limit lets lie at one
// home, so there is no new seed.
TEST(KeywordIndex, KeysAtTheLastHomeSlotStayWithinTheSlots) {
  const std::size_t fit = kKeysAtOneHome;
  std::vector<std::string> words = wordsWithTopBits(fit + 1, 12, 0xFFF, kFirstSeed);
  std::sort(words.begin(), words.end(), [](const std::string& x, const std::string& y) {
    return hashOf(x, kFirstSeed) < hashOf(y, kFirstSeed);
  });
  const std::string miss = words.back();
  words.pop_back();
  KeywordTable table;
  for (const std::string& word : words) table.emplace(word, "red");
  const SeededKeywordIndex index(table, kFirstSeed);
  ASSERT_EQ(index.builds(), 1u);
  for (const std::string& word : words) EXPECT_NE(lookUp(index.index, word), nullptr) << word;
  EXPECT_EQ(lookUp(index.index, miss), nullptr);
}

// One key more at that home than it holds takes a new seed: kKeysAtOneHome is the index's.
TEST(KeywordIndex, KeysBeyondOneHomeForceANewSeed) {
  std::vector<std::string> keys = wordsWithTopBits(kKeysAtOneHome + 2, 12, 0x456, kFirstSeed);
  const std::string miss = keys.back();
  keys.pop_back();
  expectRebuilt(keys, {miss});
}

// Keys that overflow their home under every seed, as a seed source that gives the first one
// again makes them: the build widens the displacement limit after eight failed builds, rather
// than trying seeds for ever or lookups running further from the first failure on.
TEST(KeywordIndex, KeysThatFailUnderEverySeedWidenTheLimitAfterEightBuilds) {
  const std::vector<std::string> keys = wordsWithTopBits(kKeysAtOneHome + 1, 12, 0x456, kFirstSeed);
  KeywordTable table;
  for (const std::string& key : keys) table.emplace(key, "red");
  const SeededKeywordIndex index(table, kFirstSeed, true);
  EXPECT_EQ(index.builds(), 9u);
  for (const std::string& key : keys) EXPECT_NE(lookUp(index.index, key), nullptr) << key;
}

// Keys crowding the last two home slots, as many at each as one home may hold: those of the
// last home would lie past the slots after it, so the build must take a new seed rather than
// lay them out (AddressSanitizer tells of a store past the slots).
TEST(KeywordIndex, KeysCrowdingTheLastHomesForceANewSeed) {
  const std::size_t fit = kKeysAtOneHome;
  // 2 * fit keys get 2^7 homes at four per key.
  ASSERT_EQ(2 * fit, 18u);
  std::vector<std::string> keys = wordsWithTopBits(fit, 7, 0x7E, kFirstSeed);
  std::vector<std::string> last = wordsWithTopBits(fit + 1, 7, 0x7F, kFirstSeed);
  const std::string miss = last.back();
  last.pop_back();
  keys.insert(keys.end(), last.begin(), last.end());
  expectRebuilt(keys, {miss});
}

// A key whose hash has its top 32 bits set, the largest tag there is: the tag after it is past
// every 64-bit value, and must not wrap round to one that ends the search at once. Under a seed
// whose length key is 0x0FFFFFFFF0000001, a word of 16 bytes whose low half is the low key has
// the hash 16 times that.
TEST(KeywordIndex, KeyWithTheLargestTagIsFound) {
  const std::uint64_t wanted = 0x0FFFFFFFF0000001u;
  const std::uint64_t seed = unmix(wanted) - 3 * kGamma;
  ASSERT_EQ(lengthKey(seed), wanted);
  const std::string key = withLowHalfKeyed("k0000000", seed);
  const std::string sameHash = withLowHalfKeyed("k1111111", seed);
  ASSERT_EQ(hashOf(key, seed) >> 32, 0xFFFFFFFFu);
  ASSERT_EQ(hashOf(sameHash, seed), hashOf(key, seed));
  const SeededKeywordIndex index({{key, "red"}, {"int", "blue"}}, seed);
  ASSERT_EQ(index.builds(), 1u);
  const KeywordMarkup* entry = lookUp(index.index, key);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->markup, markupOf("red", key));
  EXPECT_EQ(lookUp(index.index, sameHash), nullptr);
  EXPECT_NE(lookUp(index.index, "int"), nullptr);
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
  const SeededKeywordIndex index(table, kFirstSeed);
  EXPECT_EQ(index.builds(), 1u);
  for (const std::string& word : words) ASSERT_NE(lookUp(index.index, word), nullptr) << word;
  EXPECT_EQ(lookUp(index.index, "AAAAAAAA" + std::string("999999") + "AAAAAAAA"), nullptr);
}

// Every byte counts, and so does the length: a change of any one byte, in words of every
// length up to three chunks of 16, changes the hash, and so does a byte more or less.
TEST(KeywordIndex, HashCountsEveryByteAndTheLength) {
  std::set<std::uint64_t> byLength;
  for (std::size_t size = 1; size <= 40; ++size) {
    std::string word;
    for (std::size_t i = 0; i < size; ++i) word.push_back(static_cast<char>('a' + i % 26));
    const std::uint64_t wordHash = hashOf(word, kFirstSeed);
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = word;
      changed[at] = '#';
      EXPECT_NE(hashOf(changed, kFirstSeed), wordHash) << "byte " << at << " of " << size;
    }
    byLength.insert(hashOf(std::string(size, 'a'), kFirstSeed));
  }
  EXPECT_EQ(byLength.size(), 40u);
}

// The program's index builds first under the seed that tests craft keys against, and after a
// failed build takes a seed that is neither the failed one nor the first.
TEST(KeywordIndex, ProgramSeedsStartAtTheFirstSeed) {
  EXPECT_EQ(ClockSeeds().first(), kFirstSeed);
  const int here = 0;
  const std::uint64_t next = ClockSeeds().next(kFirstSeed, 1, &here);
  EXPECT_NE(next, kFirstSeed);
  EXPECT_NE(ClockSeeds().next(next, 2, &here), next);
}

// The product's halves from four 32-bit multiplies, as 32-bit x86 builds take them, are those
// of the 128-bit product.
TEST(KeywordIndex, ProductOf32BitPartsIsTheWholeProduct) {
  std::vector<std::uint64_t> values = {
      0, 1, 0xFFFFFFFFu, std::uint64_t{1} << 32, ~std::uint64_t{0}, ~std::uint64_t{0} - 1};
  for (std::uint64_t x = 1; values.size() < 40; ++x) values.push_back(KeywordHash::mix(x));
  for (const std::uint64_t x : values) {
    for (const std::uint64_t y : values) {
      ASSERT_EQ(KeywordHash::foldedProductOf32BitParts(x, y), KeywordHash::foldedProduct(x, y))
          << x << " " << y;
    }
  }
  // Values worked out by hand: 2^64 - 1 squared is 2^128 - 2^65 + 1, whose halves are
  // 2^64 - 2 and 1.
  EXPECT_EQ(KeywordHash::foldedProductOf32BitParts(~std::uint64_t{0}, ~std::uint64_t{0}),
            (~std::uint64_t{0} - 1) ^ 1);
  EXPECT_EQ(KeywordHash::foldedProductOf32BitParts(std::uint64_t{1} << 32, std::uint64_t{1} << 32),
            1u);
}

}  // namespace
}  // namespace javapage
