#include "site/page_additions.h"

#include <vector>

#include "convert/escaped_bytes.h"
#include "convert/page_markup.h"
#include "platform/utf8.h"

namespace javapage::site {

// One line of each.
const std::string_view kHeadLines =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<style>html{-webkit-text-size-adjust:100%;text-size-adjust:100%}"
    "nav{font:small sans-serif;margin:0 0 1em}"
    "pre a{color:inherit;text-decoration:none}pre a[href]:hover{text-decoration:underline}"
    "</style>\n";

namespace {

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// The size of the character reference at the start of text and its code point, or 0: javapage
// writes every UTF-8 character from U+00A0 up as "&#x", upper-case hexadecimal and ";".
std::size_t referenceAt(std::string_view text, char32_t& codePoint) {
  if (!text.starts_with("&#x")) return 0;
  codePoint = 0;
  std::size_t at = 3;
  for (; at < text.size() && at < 10; ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      codePoint = codePoint * 16 + static_cast<char32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      codePoint = codePoint * 16 + static_cast<char32_t>(c - 'A' + 10);
    } else {
      break;
    }
  }
  return at > 3 && at < text.size() && text[at] == ';' ? at + 1 : 0;
}

// The size of the word of code at the start of text, its letters, digits, _ and $ and the
// characters written as references; word gets it in UTF-8.
std::size_t wordAt(std::string_view text, std::string& word) {
  word.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    if (isWordByte(text[at])) {
      word += text[at++];
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t reference = referenceAt(text.substr(at), codePoint);
    if (reference == 0) break;
    utf8::append(word, codePoint);
    at += reference;
  }
  return at;
}

// What a colour's element holds, told by how it starts: the highlighter opens one for a
// comment, a string, a keyword or the class name, and the page one for a line's number.
enum class Element { comment, string, word, other };

Element elementOf(std::string_view content) {
  if (content.starts_with("//") || content.starts_with("/*")) return Element::comment;
  if (content.starts_with("&quot;")) return Element::string;
  std::size_t at = 0;
  while (at < content.size() && content[at] == ' ') ++at;
  const std::size_t digits = at;
  while (at < content.size() && content[at] >= '0' && content[at] <= '9') ++at;
  if (at > digits && content.substr(at).starts_with(kLineNumberEnd)) return Element::other;
  return Element::word;
}

// Puts the links into the lines of a page: the words of code outside every colour's element,
// and the words that are a colour's element of their own, each with the address links gives.
class Linker {
 public:
  explicit Linker(WordLinks& links) : links_(links) {}

  // Appends text, one line or part of one, to out with its links.
  void put(std::string_view text, std::string& out) {
    std::size_t copied = 0;
    std::size_t at = 0;
    auto link = [&](std::size_t from, std::size_t to, std::string_view start) {
      out += text.substr(copied, from - copied);
      out += start;
      out += text.substr(from, to - from);
      out += kLinkEnd.text();
      copied = to;
    };
    while (at < text.size()) {
      if (!open_.empty()) {
        // Inside a comment or a string: nothing to look at before the next tag.
        at = text.find('<', at);
        if (at == std::string_view::npos) break;
      }
      const char c = text[at];
      if (c == '<') {
        // A line's anchor, which stands outside the colours' elements and holds no word.
        if (text.substr(at).starts_with(kLinkEnd.text())) {
          at += kLinkEnd.size;
          continue;
        }
        if (text.substr(at).starts_with("<a ")) {
          const std::size_t tagEnd = text.find('>', at);
          if (tagEnd == std::string_view::npos) break;
          at = tagEnd + 1;
          continue;
        }
        if (text.substr(at).starts_with(kFontEnd.text())) {
          if (!open_.empty()) open_.pop_back();
          at += kFontEnd.size;
          continue;
        }
        const std::size_t tagEnd = text.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        const Element element = open_.empty() ? elementOf(text.substr(tagEnd + 1)) : Element::other;
        if (element == Element::word) {
          // A keyword or the class name: the whole element goes into the link.
          const std::size_t wordEnd = text.find(kFontEnd.text(), tagEnd + 1);
          if (wordEnd != std::string_view::npos) {
            const std::size_t end = wordEnd + kFontEnd.size;
            const std::string_view raw = text.substr(tagEnd + 1, wordEnd - tagEnd - 1);
            if (const std::string_view start = linkOfWord(raw); !start.empty()) {
              link(at, end, start);
            }
            at = end;
            continue;
          }
        }
        open_.push_back(element);
        at = tagEnd + 1;
        continue;
      }
      if (!isWordByte(c) && c != '&') {
        ++at;
        continue;
      }
      // A run of letters, digits, _ and $, and the characters written as references.
      std::size_t end = at;
      bool references = false;
      while (end < text.size()) {
        if (isWordByte(text[end])) {
          ++end;
          continue;
        }
        char32_t codePoint = 0;
        const std::size_t reference = referenceAt(text.substr(end), codePoint);
        if (reference == 0) break;
        references = true;
        end += reference;
      }
      if (end == at) {
        ++at;  // an entity of a reserved character
        continue;
      }
      // A word that starts with a digit is a number, not a name.
      if (!(c >= '0' && c <= '9')) {
        const std::string_view raw = text.substr(at, end - at);
        const std::string_view start = references ? linkOfWord(raw) : linkOfPlain(raw);
        if (!start.empty()) link(at, end, start);
      }
      at = end;
    }
    out += text.substr(copied);
  }

 private:
  // The links read a few bytes past a word's end: the copy has them.
  std::string_view linkOfPlain(std::string_view word) {
    if (!links_.mayLink(word)) return {};
    padded_.assign(word);
    padded_.append(WordLinks::kReadsPastWord, '\0');
    return links_.linkStartFor({padded_.data(), word.size()});
  }
  // A word as the page holds it, references and all.
  std::string_view linkOfWord(std::string_view raw) {
    if (raw.empty() || wordAt(raw, word_) != raw.size()) return {};
    return linkOfPlain(word_);
  }

  WordLinks& links_;
  std::vector<Element> open_;  // the colours' elements open at the cursor, innermost last
  std::string word_;
  std::string padded_;
};

}  // namespace

std::string navLine(std::string_view sourcePath, std::string_view indexHref) {
  std::string nav = "<nav><a href=\"";
  nav += htmlText(indexHref, false);
  nav += "\">Index</a> &#x203A; ";
  nav += htmlText(sourcePath, true);
  nav += "</nav>";
  return nav;
}

bool withLinks(std::string_view page, WordLinks& links, std::string& out) {
  const std::size_t begin = page.find(kPreStart);
  if (begin == std::string_view::npos || !page.ends_with(kPageTail) ||
      begin + kPreStart.size() > page.size() - kPageTail.size()) {
    return false;
  }
  const std::size_t textBegin = begin + kPreStart.size();
  const std::size_t textEnd = page.size() - kPageTail.size();
  out.clear();
  out.reserve(page.size() + page.size() / 8);
  out += page.substr(0, textBegin);
  Linker(links).put(page.substr(textBegin, textEnd - textBegin), out);
  out += page.substr(textEnd);
  return true;
}

std::string htmlText(std::string_view text, bool references) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // The run of bytes that stay as they are goes in at once.
    std::size_t plain = 0;
    while (plain < text.size()) {
      const auto byte = static_cast<unsigned char>(text[plain]);
      if (byte >= 0x80 || kEscapedBytes[byte].escape == Escape::entity) break;
      ++plain;
    }
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) break;
    const int size = references ? utf8::sizeAt(text) : 0;
    if (size > 1) {
      const char32_t codePoint =
          utf8::decode(reinterpret_cast<const unsigned char*>(text.data()), size);
      out += characterReference(codePoint).text();
      text.remove_prefix(static_cast<std::size_t>(size));
      continue;
    }
    // The reserved characters as the page writes them.
    const EscapedByte& escaped = kEscapedBytes[static_cast<unsigned char>(text.front())];
    if (escaped.escape == Escape::entity) {
      out += escaped.entity.text();
    } else {
      out += text.front();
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
