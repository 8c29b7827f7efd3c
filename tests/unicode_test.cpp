// Names between UTF-8 and UTF-16, as the Windows program converts them: every name the
// system can hold comes back as it was, and what is not well-formed is never taken for
// another name.
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace javapage {
namespace {

TEST(Unicode, NamesInEveryPlaneComeBackAsTheyWere) {
  struct Case {
    const char* name;
    std::u16string units;
    std::string bytes;
  };
  const Case cases[] = {
      {"ASCII", u"Shapes.java", "Shapes.java"},
      {"accented Latin", u"R\u00e9sum\u00e9", "R\xC3\xA9sum\xC3\xA9"},
      {"Greek", u"\u03a3\u03c7\u03ae\u03bc\u03b1", "\xCE\xA3\xCF\x87\xCE\xAE\xCE\xBC\xCE\xB1"},
      {"fullwidth full stop and solidus", u"a\uff0e\uff0f", "a\xEF\xBC\x8E\xEF\xBC\x8F"},
      {"the last of the first plane", u"\uffff", "\xEF\xBF\xBF"},
      {"emoji, a surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      // The first and last units of each half of a surrogate pair.
      {"the first past the first plane", u"\U00010000", "\xF0\x90\x80\x80"},
      {"the last of a high surrogate's first", u"\U000103FF", "\xF0\x90\x8F\xBF"},
      {"the first of the second high surrogate", u"\U00010400", "\xF0\x90\x90\x80"},
      {"the first of the last high surrogate", u"\U0010FC00", "\xF4\x8F\xB0\x80"},
      {"emoji among other letters", u"a\U0001F600\u00e9\U0001F4BE.java",
       "a\xF0\x9F\x98\x80\xC3\xA9\xF0\x9F\x92\xBE.java"},
      {"the last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"NUL", std::u16string(1, u'\0'), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::utf8FromUtf16(c.units), c.bytes) << c.name;
    EXPECT_EQ(unicode::utf16FromUtf8(c.bytes), c.units) << c.name;
    EXPECT_TRUE(unicode::isWellFormedUtf8(c.bytes)) << c.name;
  }
}

// NTFS takes any 16-bit units as a name. One with a lone surrogate must not turn into another
// name: it becomes bytes that no well-formed UTF-8 holds, which are refused on the way back.
TEST(Unicode, ALoneSurrogateIsNeverAnotherName) {
  const std::u16string names[] = {
      std::u16string(u"a") + char16_t{0xD800} + u".java",
      std::u16string(u"a") + char16_t{0xDC00},
      std::u16string(1, char16_t{0xDBFF}),
      std::u16string{char16_t{0xDC00}, char16_t{0xD800}},  // a pair in the wrong order
      // The units just outside the high surrogates, before a low one.
      std::u16string{char16_t{0xD7FF}, char16_t{0xDC00}},
      std::u16string{char16_t{0xDC00}, char16_t{0xDC00}},
  };
  for (const std::u16string& name : names) {
    const std::string bytes = unicode::utf8FromUtf16(name);
    EXPECT_FALSE(unicode::isWellFormedUtf8(bytes));
    EXPECT_EQ(unicode::utf16FromUtf8(bytes), std::nullopt);
  }
}

TEST(Unicode, OnlyWellFormedBytesAreTaken) {
  const std::string malformed[] = {
      "\x80",              // a continuation byte alone
      "\xC3",              // a sequence cut short
      "a\xE4\xB8",         // cut short at the end
      "\xC0\xAF",          // an overlong form of '/'
      "\xE0\x80\xAE",      // an overlong form of '.'
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "R\xE9sum\xE9",  // windows-1252
  };
  for (const std::string& bytes : malformed) {
    EXPECT_FALSE(unicode::isWellFormedUtf8(bytes)) << testing::PrintToString(bytes);
    EXPECT_EQ(unicode::utf16FromUtf8(bytes), std::nullopt) << testing::PrintToString(bytes);
  }
}

// Console output comes in buffers, which may end inside a character.
TEST(Unicode, AnUnfinishedCharacterAtTheEndIsToldApartFromAMalformedOne) {
  struct Case {
    std::string bytes;
    std::size_t unfinished;
  };
  const Case cases[] = {
      {"", 0},          {"abc", 0},           {"a\xC3", 1},
      {"a\xE4\xB8", 2}, {"a\xF0\x9F\x98", 3}, {"a\xE4\xB8\xAD", 0},  // whole
      {"a\x80", 0},                                                  // nothing can finish it
      {"a\xED\xA0", 0},                                              // a surrogate's start
      {"a\xC3\xC3", 1},                                              // a new one after a broken one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::unfinishedUtf8End(c.bytes), c.unfinished) << testing::PrintToString(c.bytes);
  }
}

TEST(Unicode, WhatIsShownReplacesEachBrokenByte) {
  EXPECT_EQ(unicode::utf16Shown("R\xC3\xA9sum\xC3\xA9"), u"R\u00e9sum\u00e9");
  EXPECT_EQ(unicode::utf16Shown("a\x80z"), u"a\ufffdz");
  EXPECT_EQ(unicode::utf16Shown("a\xE4\xB8"), u"a\ufffd");
  EXPECT_EQ(unicode::utf16Shown("\xF0\x9F\x98\x80!"), u"\U0001F600!");
}

}  // namespace
}  // namespace javapage
