#include "config/keyword_file.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "config/keyword_tokens.h"
#include "platform/text_file.h"

namespace javapage {

namespace {

constexpr char kKeywordFileName[] = "keyWords.txt";
constexpr std::string_view kEndOfGroup = "END";

// The file's lines, comment lines dropped, each followed by one blank. Read straight into the
// text a buffer at a time, with no copy of a line of its own: a line may be as long as the file.
std::string tokenText(TextReadBuf& file) {
  std::string text;
  bool lineStarts = true;
  bool inLine = false;  // a line whose line feed has not come yet
  bool comment = false;
  for (std::string_view bytes = file.available(); !bytes.empty(); bytes = file.available()) {
    file.advance(bytes.size());
    while (!bytes.empty()) {
      if (lineStarts) comment = bytes.front() == '!';
      lineStarts = false;
      const std::size_t lineFeed = bytes.find('\n');
      if (!comment) text.append(bytes.substr(0, lineFeed));
      if (lineFeed == std::string_view::npos) {
        inLine = true;
        break;
      }
      if (!comment) text += ' ';
      lineStarts = true;
      inLine = false;
      bytes.remove_prefix(lineFeed + 1);
    }
  }
  if (inLine && !comment) text += ' ';
  return text;
}

void readGroups(KeywordTokens& tokens, int count, KeywordTable& keywords) {
  std::string color;
  std::string word;
  // Once the tokens have run out no further group can read anything.
  for (int group = 0; group < count && !tokens.failed(); ++group) {
    tokens.next(color);
    // A key taken is moved into the table, not copied: a word may be as long as the file.
    while (tokens.next(word) && word != kEndOfGroup) keywords.try_emplace(std::move(word), color);
  }
}

// Six label and value pairs; a value that cannot be read leaves its field as it was.
void readSettings(KeywordTokens& tokens, HighlightSettings& settings) {
  std::string* const colors[] = {&settings.commentColor, &settings.textColor,
                                 &settings.backgroundColor, &settings.stringColor,
                                 &settings.classNameColor};
  std::string label;
  for (std::string* color : colors) {
    tokens.next(label);
    tokens.next(*color);
  }
  std::string lineNumbers;
  tokens.next(label);
  tokens.next(lineNumbers);
  settings.showLineNumbers = lineNumbers == "yes";
}

}  // namespace

void readKeywords(TextReadBuf& file, KeywordTable& keywords, HighlightSettings& settings) {
  std::string text = tokenText(file);
  KeywordTokens tokens(text);
  int count = 0;
  tokens.nextInt(count);
  readGroups(tokens, count, keywords);
  readSettings(tokens, settings);
}

namespace {

[[noreturn]] void giveUp(Console& console, const char* message) {
  console.err << message;
  waitForEnter(console);
  console.out.flush();  // the process ends here, not through main's return
  std::exit(1);
}

}  // namespace

void loadKeywordFile(KeywordTable& keywords, HighlightSettings& settings, Console& console) {
  TextInputFile file;
  file.open(kKeywordFileName);
  if (!file.isOpen()) giveUp(console, "Could not open the key words file (keyWords.txt)\n");
  readKeywords(file.text(), keywords, settings);
  file.close();
  // Cut short by a read error, the file would silently lose its colours and settings.
  if (file.readFailed()) giveUp(console, "Could not read the key words file (keyWords.txt)\n");
}

}  // namespace javapage
