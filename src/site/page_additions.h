// What the site adds to javapage's page, and only adds: an anchor on every line, the number of
// a numbered line a link to it, a <nav> with the source's path and a link to the index, and the
// <meta> and <style> that make the page read right on a phone. Taking the additions away again
// leaves javapage's page byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "convert/page_additions.h"

namespace javapage::site {

// The end javapage writes after a page's last line's line end.
inline constexpr std::string_view kPageTail = "\r\n</pre>\r\n</body>\r\n</html>";

// The lines the site adds to a page's head, after the line "<head>", each ending in '\n'.
extern const std::string_view kHeadLines;

// The <nav> line, without its line end: the index's address from the page's folder and the
// source's path.
std::string navLine(std::string_view sourcePath, std::string_view indexHref);

// The page, with a link put around every word of code that links somewhere, in the colour it
// has; comments and strings hold none. For the words the writer's own pass cannot tell, such as
// names in other scripts than Latin's: the page's other additions are the writer's. False when
// the page's text is not framed as javapage frames it. The page goes into out, whose memory is
// used again.
bool withLinks(std::string_view page, WordLinks& links, std::string& out);

// Text for HTML: the reserved characters escaped and, for a page in no declared character set,
// every well-formed UTF-8 character as a character reference.
std::string htmlText(std::string_view text, bool references);

// A relative address made of a path's bytes: every byte but letters, digits and -._~/ as %XX.
std::string hrefOf(std::string_view path);

}  // namespace javapage::site
