// What the end-to-end tables share: the program's fixed console texts, the page's frame, and
// one row type checked the same way everywhere.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner.h"
#include "support/crlf.h"
#include "support/keyword_text.h"
#include "support/page_frame.h"
#include "support/summary_text.h"

namespace javapage::e2e {

using testing_support::crlf;
using testing_support::Figures;
using testing_support::Frame;

// Standard error of a run that ends with the driver's closing line after line.
inline std::string problem(const std::string& line) {
  return crlf(line + "There was a problem. Closing program.\n");
}

// Inline, so that every table defined after this header may use them while it is built.
// No keyword groups: only the class name, strings and comments get colour.
inline const std::string kPlainKeywords =
    testing_support::keywordText("0", {}, testing_support::kSettings);
inline const std::string kPause = "Press Enter to exit program...";
inline const std::string kPrompts = "Enter the .java file name: Enter the .html file name: ";
inline const std::string kNoSource = problem("The .java file could not be opened.\n");
inline const std::string kNoPage = problem("The .html file could not be opened.\n");
inline const std::string kSameFile = problem("The .html file is the same as the .java file.\n");
inline const std::string kJavaPage = problem("The .html file name must not end in .java.\n");
inline const std::string kNoKeywords = crlf("Could not open the key words file (keyWords.txt)\n");

// Standard output of a successful run.
inline std::string completed(const std::string& pageName, const std::string& sourceName,
                             const Figures& figures) {
  return testing_support::summaryText(pageName, sourceName, figures) + kPause;
}

// The page as the file holds it, in the colours of frame (the default ones unless given),
// around the converted lines (given without their last line feed).
std::string page(const std::string& title, const std::string& lines, Frame frame = {});

struct Case {
  std::string name;
  Setup setup;
  std::string out;
  std::string err;
  int exitCode = 0;
  std::vector<File> written;              // files the run must leave, besides the inputs
  std::string keywords = kPlainKeywords;  // keyWords.txt; empty for none
  std::string linuxOnly;                  // why the case cannot run on Windows
  std::vector<Permission> modes;          // the permission bits entries have afterwards
  std::string unprivilegedOnly;           // why the case means nothing when run by root
  std::string windowsOnly;                // why the case means nothing on Linux
};

void PrintTo(const Case& c, std::ostream* os);

template <class Row>
std::string caseName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// Checks that every file of setup but those written is unchanged after the run and that the
// directory holds nothing else than setup and written name.
void expectInputsUnchanged(const Setup& setup, const std::vector<File>& written,
                           const Outcome& outcome);

// Runs the case and checks the console text, the exit code and the files written, that every
// input is unchanged and that the directory holds no other file. Skips a Linux-only case when
// the program is the Windows one and a Windows-only case when it is not, and an
// unprivileged-only case when the tests run as root.
void check(const Case& c);

}  // namespace javapage::e2e
