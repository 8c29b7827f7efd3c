#include "case_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace javapage::e2e {

std::string page(const std::string& title, const std::string& lines, Frame frame) {
  frame.title = title;
  return crlf(testing_support::framedPage(frame, lines));
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::string topLevel(const std::string& name) { return name.substr(0, name.find('/')); }

std::string octal(unsigned mode) {
  char text[16];
  std::snprintf(text, sizeof text, "0%o", mode);
  return text;
}

// Large outputs are compared without printing them whole.
std::string shown(const std::string& text) {
  return text.size() < 2000 ? text : text.substr(0, 1000) + "..." + text.substr(text.size() - 1000);
}

}  // namespace

void expectInputsUnchanged(const Setup& setup, const std::vector<File>& written,
                           const Outcome& outcome) {
  std::set<std::string> expected;
  for (const File& file : written) expected.insert(topLevel(file.name));
  for (const File& file : setup.files) {
    expected.insert(topLevel(file.name));
    bool rewritten = std::any_of(written.begin(), written.end(),
                                 [&](const File& w) { return w.name == file.name; });
    if (!rewritten) {
      EXPECT_TRUE(fileIn(outcome, file.name) == file.bytes) << file.name << " must stay unchanged";
    }
  }
  for (const std::string& dir : setup.directories) expected.insert(topLevel(dir));
  for (const Link& link : setup.links) expected.insert(topLevel(link.name));
  for (const Link& link : setup.hardLinks) expected.insert(topLevel(link.name));
  for (const std::string& fifo : setup.fifos) expected.insert(fifo);
  for (const File& feed : setup.feeds) expected.insert(feed.name);
  EXPECT_EQ(std::set<std::string>(outcome.entries.begin(), outcome.entries.end()), expected)
      << "the files in the directory afterwards";
}

void check(const Case& c) {
  if (programUnderTest().windows && !c.linuxOnly.empty()) GTEST_SKIP() << c.linuxOnly;
  if (!programUnderTest().windows && !c.windowsOnly.empty()) GTEST_SKIP() << c.windowsOnly;
  if (!c.unprivilegedOnly.empty() && ::geteuid() == 0) {
    GTEST_SKIP() << "run as root: " << c.unprivilegedOnly;
  }
  if (c.setup.addressSpaceLimit != 0 && kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
  }
  Setup setup = c.setup;
  if (!c.keywords.empty()) setup.files.push_back({"keyWords.txt", c.keywords});
  Outcome outcome = runProgram(setup);

  EXPECT_TRUE(outcome.out == c.out) << "standard output:\n"
                                    << shown(outcome.out) << "\nexpected:\n"
                                    << shown(c.out);
  EXPECT_EQ(outcome.err, c.err) << "standard error";
  EXPECT_EQ(outcome.exitCode, c.exitCode) << "exit code";
  for (const File& file : c.written) {
    auto actual = fileIn(outcome, file.name);
    EXPECT_TRUE(actual == file.bytes) << file.name << ":\n"
                                      << (actual ? shown(*actual) : "(missing)") << "\nexpected:\n"
                                      << shown(file.bytes);
  }
  for (const Permission& p : c.modes) {
    auto actual = outcome.modes.find(p.name);
    EXPECT_EQ(actual == outcome.modes.end() ? "(missing)" : octal(actual->second), octal(p.mode))
        << "the permission bits of " << p.name;
  }
  expectInputsUnchanged(setup, c.written, outcome);
}

}  // namespace javapage::e2e
