// Reads keyWords.txt: the keyword groups, the five colours and the line-number switch.
#pragma once

#include "javapage/highlight_settings.h"
#include "javapage/keyword_table.h"
#include "platform/console.h"
#include "platform/text_buffer.h"

namespace javapage {

// Reads the keyword file's text to its end and interprets it. Contents that do not follow the
// layout are never an error: what can be read is taken, what is missing keeps its value. Only adds
// to keywords: a word already there keeps its colour.
void readKeywords(TextReadBuf& file, KeywordTable& keywords, HighlightSettings& settings);

// Reads keyWords.txt from the current directory into keywords and settings. When the file
// cannot be opened, or a read of it fails, it writes its message, waits for Enter and ends the
// process with exit code 1; it returns only after a successful read.
void loadKeywordFile(KeywordTable& keywords, HighlightSettings& settings, Console& console);

}  // namespace javapage
