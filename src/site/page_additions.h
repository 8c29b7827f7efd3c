// What the site adds to javapage's page, and only adds: an anchor on every line, the number of
// a numbered line a link to it, a <nav> with the source's path and a link to the index, and the
// <meta> and <style> that make the page read right on a phone. Taking the additions away again
// leaves javapage's page byte for byte.
#pragma once

#include <array>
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

// Which words of code link where. Most words of a source are no class name of the site, and the
// filter, by first byte and length (bit min(length, 63) of the first byte's word), turns them
// away before linkFor is asked: the address of the word, in UTF-8, if it links anywhere.
struct LinkRules {
  std::array<std::uint64_t, 256> mayLink{};
  std::function<std::optional<std::string>(std::string_view word)> linkFor;

  void allow(std::string_view word) {
    if (!word.empty()) mayLink[static_cast<unsigned char>(word.front())] |= bit(word.size());
  }
  bool mayBeLink(std::string_view word) const {
    return (mayLink[static_cast<unsigned char>(word.front())] & bit(word.size())) != 0;
  }

 private:
  static std::uint64_t bit(std::size_t size) { return std::uint64_t{1} << (size < 63 ? size : 63); }
};

// javapage's page of lines lines, whose head is head, with the additions; sourcePath is shown
// in the <nav>, indexHref is the index's address from the page's folder, and every word of
// code that links gives an address becomes a link, in the colour it has. Comments and
// strings hold no links. False when the page is not framed as javapage frames it.
// The page goes into out, whose memory is used again.
bool withAdditions(std::string_view page, std::string_view head, std::uint64_t lines,
                   const HighlightSettings& settings, std::string_view sourcePath,
                   std::string_view indexHref, const LinkRules* links, std::string& out);

// Text for HTML: the reserved characters escaped and, for a page in no declared character set,
// every well-formed UTF-8 character as a character reference.
std::string htmlText(std::string_view text, bool references);

// A relative address made of a path's bytes: every byte but letters, digits and -._~/ as %XX.
std::string hrefOf(std::string_view path);

}  // namespace javapage::site
