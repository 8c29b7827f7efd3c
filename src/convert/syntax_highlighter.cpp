#include "convert/syntax_highlighter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace javapage {

namespace {

constexpr ByteSet kWordBytes = byteSetOf(
    [](unsigned char c) { return SyntaxHighlighter::startsWord(c) || (c >= '0' && c <= '9'); });

// Up to the first and the last eight bytes of the word and its length, mixed by multiplying:
// no loop over the bytes, and words of the same length still part in their first or last
// letters. Words that agree in all of it only share a chain of slots.
std::uint64_t hashWord(std::string_view word) {
  const char* bytes = word.data();
  const std::size_t size = word.size();
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (size >= 8) {
    std::memcpy(&head, bytes, 8);
    std::memcpy(&tail, bytes + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + size - 4, 4);
    head = first;
    tail = last;
  } else if (size > 0) {
    head = static_cast<unsigned char>(bytes[0]) |
           (std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8);
    tail = static_cast<unsigned char>(bytes[size - 1]);
  }
  std::uint64_t hash = (head * 0x9E3779B97F4A7C15u) ^ ((tail ^ size) * 0xC2B2AE3D27D4EB4Fu);
  return hash ^ (hash >> 29);
}

// The slot's tag: bits of the hash that the slot's index does not use, never 0, which marks a
// free slot.
std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1u; }

}  // namespace

SyntaxHighlighter::SyntaxHighlighter(const KeywordTable& keywords,
                                     const HighlightSettings& settings)
    : settings_(settings) {
  std::size_t words = 0;
  for (const auto& entry : keywords) {
    if (!entry.first.empty()) ++words;
    if (entry.first.size() > longestKeyword_) longestKeyword_ = entry.first.size();
  }
  std::size_t slots = 1;
  while (slots < 2 * words) slots *= 2;
  keywordSlots_.resize(slots);
  slotTags_.resize(slots);
  slotMask_ = slots - 1;
  for (const auto& [word, color] : keywords) {
    if (word.empty()) continue;
    const std::uint64_t hash = hashWord(word);
    std::size_t slot = static_cast<std::size_t>(hash) & slotMask_;
    while (slotTags_[slot] != 0) slot = (slot + 1) & slotMask_;
    slotTags_[slot] = tagOf(hash);
    keyLengthsByFirstByte_[static_cast<unsigned char>(word[0])] |=
        std::uint64_t{1} << std::min(word.size(), kLongLengthBit);
    Keyword& keyword = keywordSlots_[slot];
    keyword.word = word;
    keyword.markup.append("<font color=\"").append(color).append("\">");
    keyword.markup.append(word).append("</font>");
  }
}

// Most words of a source are no key: their first slot is free, or its tag tells them apart
// without a comparison of the words.
const SyntaxHighlighter::Keyword* SyntaxHighlighter::findKeyword(std::string_view word) const {
  const std::uint64_t hash = hashWord(word);
  const std::uint32_t tag = tagOf(hash);
  for (std::size_t slot = static_cast<std::size_t>(hash) & slotMask_;;
       slot = (slot + 1) & slotMask_) {
    const std::uint32_t slotTag = slotTags_[slot];
    if (slotTag == 0) return nullptr;
    if (slotTag == tag && keywordSlots_[slot].word == word) return &keywordSlots_[slot];
  }
}

void SyntaxHighlighter::openFont(PageLine& page, const std::string& color) {
  page.put("<font color=\"");
  page.put(color);
  page.put("\">");
}

void SyntaxHighlighter::doubleQuote(PageLine& page) {
  if (inString_) {
    page.put("&quot;</font>");
    inString_ = false;
  } else if (inComment_) {
    page.put("&quot;");
  } else {
    openFont(page, settings_.stringColor);
    page.put("&quot;");
    inString_ = true;
  }
}

// An escaped quote or backslash goes out raw and is consumed, in every state.
void SyntaxHighlighter::backslash(LineCursor& cursor, PageLine& page, std::uint64_t& column) {
  page.put('\\');
  int next = cursor.take();
  if (next == '"' || next == '\\') {
    page.put(static_cast<char>(next));
    ++column;
  } else {
    cursor.giveBack();
  }
}

void SyntaxHighlighter::slash(LineCursor& cursor, PageLine& page, std::uint64_t& column) {
  int next = cursor.take();
  if (next != '/' && next != '*') {
    page.put('/');
    cursor.giveBack();
    return;
  }
  ++column;
  if (inCode()) {
    openFont(page, settings_.commentColor);
    inComment_ = true;
    inBlockComment_ = next == '*';
  }
  page.put(next == '/' ? "//" : "/*");
}

void SyntaxHighlighter::star(LineCursor& cursor, PageLine& page, std::uint64_t& column) {
  int next = cursor.take();
  if (next != '/') {
    page.put('*');
    cursor.giveBack();
    return;
  }
  ++column;
  page.put("*/");
  if (inBlockComment_) {
    // Pages have always shown one blank after an ended block comment, so it stays; no element
    // opens after it, so that the page's elements never nest deeper than two.
    page.put("</font> ");
    inComment_ = false;
    inBlockComment_ = false;
  }
}

// A word nearly always lies whole in the cursor's block and is looked up where it lies. One
// that runs on over the block's end is collected only while it could still match a key; a
// longer one is written out as it comes, so a word of any length needs no more memory than the
// longest key.
void SyntaxHighlighter::word(LineCursor& cursor, PageLine& page, std::uint64_t& column) {
  cursor.giveBack();  // the word's first byte, so that the whole word is taken as one run
  std::string_view run = cursor.takeWhile(kWordBytes);
  column += run.size() - 1;  // the writer has counted the first byte
  if (!cursor.atBlockEnd()) {
    putWord(page, run);
    return;
  }
  word_.clear();
  bool tooLong = false;
  do {
    if (!tooLong && word_.size() + run.size() > longestKeyword_) {
      tooLong = true;
      page.put(word_);
    }
    if (tooLong) {
      page.put(run);
    } else {
      word_.append(run);
    }
    run = cursor.takeWhile(kWordBytes);
    column += run.size();
  } while (!run.empty());
  if (!tooLong) putWord(page, word_);
}

// A word in the table is coloured in code; elsewhere every word is plain text.
void SyntaxHighlighter::putWord(PageLine& page, std::string_view word) {
  const Keyword* keyword = inCode() && mayBeKeyword(word) ? findKeyword(word) : nullptr;
  page.put(keyword ? std::string_view(keyword->markup) : word);
}

}  // namespace javapage
