#include "config/keyword_file.h"

#include <cstdlib>
#include <string>

#include "config/keyword_tokens.h"
#include "platform/text_file.h"

namespace javapage {

namespace {

constexpr char kKeywordFileName[] = "keyWords.txt";
constexpr std::string_view kEndOfGroup = "END";

// The file's lines, comment lines dropped, each followed by one blank.
std::string tokenText(TextReadBuf& file) {
  std::string text;
  std::string line;
  while (file.readLine(line)) {
    if (!line.empty() && line.front() == '!') continue;
    text += line;
    text += ' ';
  }
  return text;
}

void readGroups(KeywordTokens& tokens, int count, KeywordTable& keywords) {
  std::string color;
  std::string word;
  // Once the tokens have run out no further group can read anything.
  for (int group = 0; group < count && !tokens.failed(); ++group) {
    tokens.next(color);
    while (tokens.next(word) && word != kEndOfGroup) keywords.try_emplace(word, color);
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

void loadKeywordFile(KeywordTable& keywords, Console& console) {
  TextInputFile file;
  file.open(kKeywordFileName);
  if (!file.isOpen()) giveUp(console, "Could not open the key words file (keyWords.txt)\n");
  readKeywords(file.text(), keywords, highlightSettings);
  file.close();
  // Cut short by a read error, the file would silently lose its colours and settings.
  if (file.readFailed()) giveUp(console, "Could not read the key words file (keyWords.txt)\n");
}

}  // namespace javapage
