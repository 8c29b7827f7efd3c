// File names inside the program are UTF-8; Windows holds them in UTF-16. The conversions
// between the two, and what the console needs to show UTF-8 text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace javapage::unicode {

// UTF-16 as UTF-8. A surrogate without its partner (NTFS allows them in names) becomes the
// three bytes its number would have, which no well-formed UTF-8 holds, so that utf16FromUtf8
// refuses the name rather than turning it into another.
std::string utf8FromUtf16(std::u16string_view units);

// Well-formed UTF-8 as UTF-16; nothing for any other bytes (a lone continuation byte, a
// truncated or overlong sequence, a surrogate, a number past U+10FFFF).
std::optional<std::u16string> utf16FromUtf8(std::string_view bytes);

bool isWellFormedUtf8(std::string_view bytes);

// How many of the last bytes begin a sequence that the bytes after them may complete: 0 when
// the text ends with a whole character or with bytes that no continuation can make whole.
std::size_t unfinishedUtf8End(std::string_view bytes);

// UTF-8 as UTF-16 for the eye: each byte that belongs to no well-formed sequence shows as
// U+FFFD.
std::u16string utf16Shown(std::string_view bytes);

// A command line's arguments as the system hands them in UTF-16, each in UTF-8, and pointers
// to them ending in a null pointer, as main's argv.
struct Utf8Arguments {
  std::vector<std::string> words;
  std::vector<const char*> pointers;
};
Utf8Arguments utf8Arguments(int argc, const wchar_t* const* argv);

}  // namespace javapage::unicode
