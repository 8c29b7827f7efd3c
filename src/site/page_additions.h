// What the site adds to javapage's page, and only adds: an anchor on every line, the number of
// a numbered line a link to it, a <nav> with the source's path and a link to the index, and the
// <meta> and <style> that make the page read right on a phone. Taking the additions away again
// leaves javapage's page byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "javapage/highlight_settings.h"

namespace javapage::site {

struct PageFrame {
  std::string_view head;  // the page up to and with "<pre>", as javapage writes it
  std::string_view tail;  // the page after its last line's line end
};

// The frame javapage writes around the lines of a page of this name with these settings.
std::string pageHead(const std::string& pageName, const HighlightSettings& settings);
inline constexpr std::string_view kPageTail = "\r\n</pre>\r\n</body>\r\n</html>";

// The address a word of code links to, if any: the word in UTF-8.
using LinkFor = std::function<std::optional<std::string>(std::string_view word)>;

// javapage's page of lines lines, whose head is head, with the additions; sourcePath is shown
// in the <nav>, indexHref is the index's address from the page's folder, and every word of
// code that linkFor gives an address becomes a link, in the colour it has. Comments and
// strings hold no links. Empty when the page is not framed as javapage frames it.
std::string withAdditions(std::string_view page, std::string_view head, std::uint64_t lines,
                          const HighlightSettings& settings, std::string_view sourcePath,
                          std::string_view indexHref, const LinkFor& linkFor);

// Text for HTML: the reserved characters escaped and, for a page in no declared character set,
// every well-formed UTF-8 character as a character reference.
std::string htmlText(std::string_view text, bool references);

// A relative address made of a path's bytes: every byte but letters, digits and -._~/ as %XX.
std::string hrefOf(std::string_view path);

}  // namespace javapage::site
