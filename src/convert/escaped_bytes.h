// Which bytes of the source the page does not show as they are, and what it shows instead: the
// one table from which the classifiers' stop sets and the writer's replacements are made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/page_markup.h"

namespace javapage {

// What the page shows for a byte of the source.
enum class Escape : std::uint8_t {
  none,      // the byte itself
  lineFeed,  // the line's end
  tab,       // blanks up to the next tab stop
  entity,    // the byte's entity: one of the bytes HTML reserves
  nonAscii,  // 0x80 and up: a UTF-8 character's reference, or the byte alone (see kAcute)
};

struct EscapedByte {
  Escape escape;
  ShortMarkup entity;  // for Escape::entity
};

inline constexpr std::array<EscapedByte, 256> kEscapedBytes = [] {
  std::array<EscapedByte, 256> table{};
  table['\n'] = {Escape::lineFeed, {}};
  table['\t'] = {Escape::tab, {}};
  table['&'] = {Escape::entity, shortMarkup("&amp;")};
  table['<'] = {Escape::entity, shortMarkup("&lt;")};
  table['>'] = {Escape::entity, shortMarkup("&gt;")};
  table['"'] = {Escape::entity, shortMarkup("&quot;")};
  for (std::size_t byte = 0x80; byte < 256; ++byte) table[byte] = {Escape::nonAscii, {}};
  return table;
}();

// The escapes alone, for the writer's dispatch: a byte apiece.
inline constexpr std::array<Escape, 256> kEscapeOf = [] {
  std::array<Escape, 256> escapes{};
  for (std::size_t byte = 0; byte < 256; ++byte) escapes[byte] = kEscapedBytes[byte].escape;
  return escapes;
}();

// The bytes a reader of text stops at: every byte the page does not show as it is.
constexpr bool isTextStop(std::size_t byte) { return kEscapedBytes[byte].escape != Escape::none; }

// Those below 0x80. The vector classifiers compare with each of them, and find the rest, every
// byte from 0x80 up, by its sign bit.
inline constexpr auto kAsciiTextStops = [] {
  constexpr std::size_t kCount = [] {
    std::size_t count = 0;
    for (std::size_t byte = 0; byte < 0x80; ++byte) {
      if (isTextStop(byte)) ++count;
    }
    return count;
  }();
  std::array<char, kCount> stops{};
  std::size_t next = 0;
  for (std::size_t byte = 0; byte < 0x80; ++byte) {
    if (isTextStop(byte)) stops[next++] = static_cast<char>(byte);
  }
  return stops;
}();
// A test of a byte: (byte & mask) == value.
struct ByteMatch {
  char mask;
  char value;
};

// The ASCII text stops as tests for the vector compares, one for each pair of stops that differ
// in one bit (" and &, < and >) and one for each other stop: fewer compares than stops.
inline constexpr auto kAsciiTextStopMatches = [] {
  struct Matches {
    std::array<ByteMatch, kAsciiTextStops.size()> items{};
    std::size_t size = 0;
  };
  constexpr auto matchesOf = [] {
    Matches matches;
    std::array<bool, kAsciiTextStops.size()> used{};
    for (std::size_t i = 0; i < kAsciiTextStops.size(); ++i) {
      if (used[i]) continue;
      used[i] = true;
      const auto a = static_cast<unsigned char>(kAsciiTextStops[i]);
      unsigned char mask = 0xFF;
      for (std::size_t j = i + 1; j < kAsciiTextStops.size() && mask == 0xFF; ++j) {
        const auto differ = static_cast<unsigned char>(a ^ kAsciiTextStops[j]);
        if (!used[j] && (differ & (differ - 1)) == 0) {
          used[j] = true;
          mask = static_cast<unsigned char>(~differ);
        }
      }
      matches.items[matches.size++] = {static_cast<char>(mask), static_cast<char>(a & mask)};
    }
    return matches;
  };
  constexpr Matches kAll = matchesOf();
  std::array<ByteMatch, kAll.size> matches{};
  for (std::size_t i = 0; i < kAll.size; ++i) matches[i] = kAll.items[i];
  return matches;
}();

static_assert(
    [] {
      for (std::size_t byte = 0x80; byte < 256; ++byte) {
        if (!isTextStop(byte)) return false;
      }
      return true;
    }(),
    "every byte from 0x80 up is a text stop, found by its sign bit");

inline constexpr const ShortMarkup& kQuoteEntity = kEscapedBytes['"'].entity;

// The acute accent, Latin-1's 0xB4, outside a UTF-8 character: its entity shows it as ´
// whatever character set the browser takes the page to be in.
inline constexpr unsigned char kAcuteAccent = 0xB4;
inline constexpr ShortMarkup kAcute = shortMarkup("&acute;");

}  // namespace javapage
