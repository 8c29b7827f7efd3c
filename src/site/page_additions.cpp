#include "site/page_additions.h"


#include "convert/document_writer.h"
#include "convert/page_markup.h"
#include "javapage/conversion_stats.h"
#include "platform/text_buffer.h"
#include "platform/utf8.h"

namespace javapage::site {

namespace {

constexpr std::string_view kHeadStart = "<html>\r\n<head>\r\n";
constexpr std::string_view kPreStart = "<pre>";

// One line of each, in the head after "<head>".
constexpr std::string_view kMeta =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n";
constexpr std::string_view kStyle =
    "<style>html{-webkit-text-size-adjust:100%;text-size-adjust:100%}"
    "nav{font:small sans-serif;margin:0 0 1em}"
    "pre a{color:inherit;text-decoration:none}pre a[href]:hover{text-decoration:underline}"
    "</style>\r\n";

// The length of line number's prefix at the start of text, or 0 when text starts otherwise: a
// line that is empty has no number.
std::size_t numberPrefix(std::string_view text, std::string_view fontStart,
                         std::uint64_t number) {
  if (!text.starts_with(fontStart)) return 0;
  std::size_t at = fontStart.size();
  while (at < text.size() && text[at] == ' ') ++at;
  const std::string digits = std::to_string(number);
  if (text.substr(at, digits.size()) != digits) return 0;
  at += digits.size();
  if (text.substr(at, kLineNumberEnd.size()) != kLineNumberEnd) return 0;
  return at + kLineNumberEnd.size();
}

}  // namespace

std::string pageHead(const std::string& pageName, const HighlightSettings& settings) {
  TextReadBuf empty;
  empty.attach(std::string_view());
  std::string page;
  TextWriteBuf sink(1);
  sink.fillInPlace(page, 1024);
  ConversionStats stats;
  writePage(empty, sink, pageName, settings, stats, nullptr);
  sink.detach();
  if (page.size() < kPageTail.size()) return {};
  page.resize(page.size() - kPageTail.size());
  return page;
}

std::string withAdditions(std::string_view page, std::string_view head, std::uint64_t lines,
                          const HighlightSettings& settings, std::string_view sourcePath,
                          std::string_view indexHref) {
  if (!page.starts_with(head) || !page.ends_with(kPageTail) || !head.starts_with(kHeadStart) ||
      !head.ends_with(kPreStart) || page.size() < head.size() + kPageTail.size()) {
    return {};
  }
  std::string out;
  out.reserve(page.size() + page.size() / 8 + 1024);
  out += kHeadStart;
  out += kMeta;
  out += kStyle;
  out += head.substr(kHeadStart.size(), head.size() - kHeadStart.size() - kPreStart.size());
  out += "<nav><a href=\"";
  out += htmlText(indexHref, false);
  out += "\">Index</a> &#x203A; ";
  out += htmlText(sourcePath, true);
  out += "</nav>\r\n";
  out += kPreStart;

  const std::string fontStart = javapage::fontStart(settings.textColor);
  std::string_view text = page.substr(head.size(), page.size() - head.size() - kPageTail.size());
  for (std::uint64_t number = 1; number <= lines && !text.empty(); ++number) {
    const std::string id = "L" + std::to_string(number);
    const std::size_t prefix =
        settings.showLineNumbers ? numberPrefix(text, fontStart, number) : 0;
    if (prefix > 0) {
      out += "<a id=\"" + id + "\" href=\"#" + id + "\">";
      out += text.substr(0, prefix);
      out += "</a>";
      text.remove_prefix(prefix);
    } else {
      out += "<a id=\"" + id + "\"></a>";
    }
    // Every line feed of the lines is a line's end: the source's own are its line ends.
    const std::size_t end = text.find('\n');
    const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    out += text.substr(0, size);
    text.remove_prefix(size);
  }
  out += text;
  out += kPageTail;
  return out;
}

std::string htmlText(std::string_view text, bool references) {
  std::string out;
  while (!text.empty()) {
    const char c = text.front();
    const int size = references ? utf8::sizeAt(text) : 0;
    if (size > 1) {
      const char32_t codePoint =
          utf8::decode(reinterpret_cast<const unsigned char*>(text.data()), size);
      out += characterReference(codePoint).text();
      text.remove_prefix(static_cast<std::size_t>(size));
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
    text.remove_prefix(1);
  }
  return out;
}

std::string hrefOf(std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace javapage::site
