// javapage-site as a user runs it: its command line, its pages against javapage's own, the
// anchors and links of every page and of the index, and the failures of single sources.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/convert_in_memory.h"
#include "e2e/case_table.h"
#include "e2e/runner.h"
#include "site/site_in_memory.h"
#include "support/page_model.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;

namespace javapage::e2e {
namespace {

using namespace std::string_literals;

const std::string kUsageHint = "Try 'javapage-site --help' for more information.\n";
const std::string kKeywords = kPlainKeywords;
const std::string kKeywordNote = "Keyword file: keyWords.txt in the current folder\n";

std::string wrote(int pages, const std::string& output = "site") {
  return "Wrote " + std::to_string(pages) + (pages == 1 ? " page" : " pages") + " and " + output +
         "/index.html\n";
}

struct CommandRow {
  std::string name;
  std::vector<std::string> args;
  std::vector<File> files = {{"A.java", "class A {}\n"}, {"keyWords.txt", kKeywords}};
  int exitCode = 0;
  std::optional<std::string> out;
  std::optional<std::string> err = "";
  std::vector<std::string> written;  // files that must be there afterwards
};
void PrintTo(const CommandRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const CommandRow kCommandRows[] = {
  {.name = "NoSource", .args = {}, .exitCode = 2, .out = "",
   .err = "javapage-site: no SOURCE given\n" + kUsageHint},
  {.name = "Help", .args = {"--help"}, .err = ""},
  {.name = "Version", .args = {"--version"}, .out = "javapage-site 1.0.0\n"},
  {.name = "UnknownLongOption", .args = {"--colour", "A.java"}, .exitCode = 2, .out = "",
   .err = "javapage-site: unrecognized option '--colour'\n" + kUsageHint},
  {.name = "UnknownShortOption", .args = {"-x", "A.java"}, .exitCode = 2, .out = "",
   .err = "javapage-site: invalid option -- 'x'\n" + kUsageHint},
  {.name = "OutputWithoutItsFolder", .args = {"A.java", "-o"}, .exitCode = 2, .out = "",
   .err = "javapage-site: option requires an argument -- 'o'\n" + kUsageHint},
  {.name = "JobsOfZero", .args = {"-j", "0", "A.java"}, .exitCode = 2, .out = "",
   .err = "javapage-site: invalid number of jobs: '0'\n" + kUsageHint},
  {.name = "JobsNotANumber", .args = {"--jobs=many", "A.java"}, .exitCode = 2, .out = "",
   .err = "javapage-site: invalid number of jobs: 'many'\n" + kUsageHint},
  {.name = "PlainTakesNoArgument", .args = {"--plain=yes", "A.java"}, .exitCode = 2, .out = "",
   .err = "javapage-site: option '--plain' doesn't allow an argument\n" + kUsageHint},
  {.name = "KeywordFileMissing", .args = {"-k", "none.txt", "A.java"}, .exitCode = 2,
   .out = "", .err = "javapage-site: none.txt: the keyword file could not be read\n"},
  {.name = "OneFile", .args = {"A.java"}, .out = kKeywordNote + wrote(1),
   .written = {"site/A.html", "site/index.html"}},
  {.name = "OutputFolder", .args = {"-o", "web/out", "A.java"},
   .out = kKeywordNote + wrote(1, "web/out"), .written = {"web/out/A.html"}},
  {.name = "OutputFolderJoined", .args = {"--output=web", "A.java"},
   .out = kKeywordNote + wrote(1, "web"), .written = {"web/A.html"}},
  {.name = "GroupedShortOptions", .args = {"-qj2", "-oweb", "A.java"}, .out = "",
   .written = {"web/A.html"}},
  {.name = "Quiet", .args = {"--quiet", "A.java"}, .out = "", .written = {"site/A.html"}},
  {.name = "LongOptionsShortened", .args = {"--qu", "--out=web", "--j", "2", "--pl", "A.java"},
   .out = "", .written = {"web/A.html"}},
  {.name = "LongOptionShortenedTakesNoArgument", .args = {"--pl=yes", "A.java"}, .exitCode = 2,
   .out = "", .err = "javapage-site: option '--plain' doesn't allow an argument\n" + kUsageHint},
  {.name = "KeywordFileNamed", .args = {"-k", "mine.txt", "A.java"},
   .files = {{"A.java", "class A {}\n"}, {"mine.txt", kKeywords}},
   .out = "Keyword file: mine.txt\n" + wrote(1), .written = {"site/A.html"}},
  {.name = "KeywordFileBuiltIn", .args = {"A.java"}, .files = {{"A.java", "class A {}\n"}},
   .written = {"site/A.html"}},
  {.name = "NameAfterDoubleDash", .args = {"--", "-B.java"},
   .files = {{"-B.java", "x\n"}, {"keyWords.txt", kKeywords}},
   .out = kKeywordNote + wrote(1), .written = {"site/-B.html"}},
  {.name = "MissingSource", .args = {"Missing.java", "A.java"}, .exitCode = 1,
   .out = kKeywordNote + wrote(1),
   .err = "javapage-site: Missing.java: No such file or directory\n",
   .written = {"site/A.html"}},
  {.name = "SourceNotJava", .args = {"notes.txt", "A.java"},
   .files = {{"A.java", "x\n"}, {"notes.txt", "x\n"}, {"keyWords.txt", kKeywords}}, .exitCode = 1,
   .out = kKeywordNote + wrote(1),
   .err = "javapage-site: notes.txt: not a .java file or a folder\n",
   .written = {"site/A.html"}},
};
// clang-format on

class Command : public testing::TestWithParam<CommandRow> {};

TEST_P(Command, Run) {
  const CommandRow& row = GetParam();
  const Outcome outcome = runProgram({.args = row.args, .files = row.files});
  EXPECT_EQ(outcome.exitCode, row.exitCode);
  if (row.out) {
    EXPECT_EQ(outcome.out, *row.out);
  }
  if (row.err) {
    EXPECT_EQ(outcome.err, *row.err);
  }
  for (const std::string& name : row.written) {
    EXPECT_TRUE(fileIn(outcome, name).has_value()) << name;
  }
  if (row.name == "Help") {
    EXPECT_TRUE(outcome.out.starts_with("Usage: javapage-site [OPTION]... SOURCE...\n"));
  }
  if (row.name == "KeywordFileBuiltIn") {
    EXPECT_NE(outcome.out.find("Keyword file: "), std::string::npos) << outcome.out;
  }
  // Sources and keyword files are only read.
  for (const File& file : row.files) EXPECT_EQ(fileIn(outcome, file.name), file.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, Command, testing::ValuesIn(kCommandRows), caseName<CommandRow>);

// The page with the site's additions taken away: <a …> and </a> tags, <meta …> tags, the
// <style> and the <nav> elements, each with the CR LF that ends it on a line of its own.
std::string withoutAdditions(const std::string& page) {
  static const std::regex additions(
      "<meta [^>]*>\r\n|<style>[^<]*</style>\r\n|<nav>.*?</nav>\r\n|<a [^>]*>|</a>");
  // std::regex has no lazy quantifier across lines; the nav holds no line end.
  std::string out;
  std::string::const_iterator from = page.begin();
  for (std::sregex_iterator it(page.begin(), page.end(), additions), end; it != end; ++it) {
    out.append(from, page.begin() + it->position());
    from = page.begin() + it->position() + it->length();
  }
  out.append(from, page.end());
  return out;
}

// javapage's own page of the source, run on its bare name with this keyword file.
std::string javapagePage(const std::string& bytes, const std::string& name,
                         const std::string& keywords) {
  return convertInMemory(bytes, name, keywords).page;
}

std::string percentDecoded(const std::string& href) {
  std::string out;
  for (std::size_t i = 0; i < href.size(); ++i) {
    if (href[i] == '%' && i + 2 < href.size()) {
      out += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += href[i];
    }
  }
  return out;
}

// Every href of every page of the site leads to a file of the site and, after a #, to an id
// there.
void expectEveryLinkLands(const Outcome& outcome, const std::string& site) {
  std::map<std::string, std::set<std::string>> ids;
  const std::regex id("id=\"([^\"]+)\"");
  for (const File& file : outcome.files) {
    if (!file.name.starts_with(site + "/")) continue;
    auto& set = ids[file.name];
    for (std::sregex_iterator it(file.bytes.begin(), file.bytes.end(), id), end; it != end; ++it) {
      set.insert((*it)[1]);
    }
  }
  const std::regex href("href=\"([^\"]*)\"");
  int links = 0;
  for (const File& file : outcome.files) {
    if (!file.name.starts_with(site + "/") || !file.name.ends_with(".html")) continue;
    const fs::path folder = fs::path(file.name).parent_path();
    for (std::sregex_iterator it(file.bytes.begin(), file.bytes.end(), href), end; it != end;
         ++it) {
      const std::string target = (*it)[1];
      const std::size_t hash = target.find('#');
      const std::string path = percentDecoded(target.substr(0, hash));
      const std::string landed =
          path.empty() ? file.name : (folder / path).lexically_normal().generic_string();
      ASSERT_TRUE(ids.count(landed) > 0) << file.name << ": " << target;
      if (hash != std::string::npos) {
        EXPECT_TRUE(ids[landed].count(target.substr(hash + 1)) > 0) << file.name << ": " << target;
      }
      ++links;
    }
  }
  EXPECT_GT(links, 0);
}

// Sources that test the text layer: tabs, CR LF, a lone CR, Ctrl-Z, windows-1252 and UTF-8
// bytes, markup's reserved characters, an empty file, a line far wider than 74 columns.
const std::vector<File> kMadeSources = {
    {"src/Tabs.java", "class Tabs {\n\tint\tx;\n}\n"},
    {"src/CrLf.java", "class CrLf {\r\n  int x; // \"q\" <b> & c\r\n}\r\nlone\rcr\r\n"},
    {"src/CtrlZ.java", "class CtrlZ {}\n\x1A after the end\n"},
    {"src/Bytes.java", "// caf\xE9 \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\nclass Bytes {}\n"},
    {"src/Empty.java", ""},
    {"src/deep/er/Wide.java", "class Wide { " + std::string(300, 'w') + " }\n/* a\n b */\n"},
    {"Top.java", "class Top { Tabs t; }\n"},
};

std::vector<File> withKeywords(std::vector<File> files, const std::string& keywords) {
  files.push_back({"keyWords.txt", keywords});
  return files;
}

// The folders the files lie in, made before them.
std::vector<std::string> foldersOf(const std::vector<File>& files) {
  std::set<std::string> folders;
  for (const File& file : files) {
    for (fs::path folder = fs::path(file.name).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
      folders.insert(folder.generic_string());
    }
  }
  return {folders.begin(), folders.end()};
}

// A run on these files, in the folders they need.
Setup laidOut(std::vector<std::string> args, std::vector<File> files) {
  Setup setup{.args = std::move(args), .files = std::move(files)};
  setup.directories = foldersOf(setup.files);
  return setup;
}

// The links go in as each page is written while every class name of the site is a word of
// letters, digits and the underscore, and afterwards, by a pass that knows the words of every
// script, once one is not. A source of such a name in a folder of its own, named by no other
// source, turns the second way on: every other page must come out the same either way.
void expectTheSamePagesEitherWay(const std::vector<File>& files, const std::string& root) {
  const Outcome inPass = runProgram(laidOut({root}, files));
  ASSERT_EQ(inPass.exitCode, 0) << inPass.err;
  std::vector<File> more = files;
  more.push_back({root + "/ü/Über.java", "class Über {}\n"});
  const Outcome afterwards = runProgram(laidOut({root}, more));
  ASSERT_EQ(afterwards.exitCode, 0) << afterwards.err;
  int pages = 0;
  for (const File& page : inPass.files) {
    if (!page.name.starts_with("site/") || page.name == "site/index.html") continue;
    const std::optional<std::string> other = fileIn(afterwards, page.name);
    ASSERT_TRUE(other) << page.name;
    EXPECT_EQ(page.bytes, *other) << page.name;
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

// Each page is javapage's page of its source with additions that only add: taken away, the
// bytes are javapage's own; with --plain the page is javapage's outright. Every line has its
// anchor, and every link lands.
TEST(Pages, AreJavapagesPagesWithAdditionsOnly) {
  for (const std::string& keywords :
       {kKeywords, testing_support::keywordText("1", {testing_support::group("blue", "class int")},
                                                testing_support::kSettingsWithNumbers)}) {
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "--plain" : "with additions");
      std::vector<std::string> args = {"-o", "out", "src", "Top.java"};
      if (plain) args.insert(args.begin(), "--plain");
      const Outcome outcome = runProgram(laidOut(args, withKeywords(kMadeSources, keywords)));
      ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
      for (const File& source : kMadeSources) {
        const fs::path path(source.name);
        fs::path page = path.lexically_relative(path.begin()->string() == "src" ? "src" : "");
        page.replace_extension(".html");
        const std::string pageName = "out/" + page.generic_string();
        const std::optional<std::string> bytes = fileIn(outcome, pageName);
        ASSERT_TRUE(bytes) << pageName;
        const std::string expected = javapagePage(source.bytes, path.filename().string(), keywords);
        if (plain) {
          EXPECT_EQ(*bytes, expected) << pageName;
          continue;
        }
        EXPECT_EQ(withoutAdditions(*bytes), expected) << pageName;
        const std::uint64_t lines = model::figuresOf(model::readAsText(source.bytes)).lineCount;
        for (std::uint64_t line = 1; line <= lines; ++line) {
          EXPECT_NE(bytes->find("<a id=\"L" + std::to_string(line) + "\""), std::string::npos)
              << pageName << " line " << line;
        }
        EXPECT_EQ(bytes->find("<a id=\"L" + std::to_string(lines + 1) + "\""), std::string::npos);
      }
      if (!plain) expectEveryLinkLands(outcome, "out");
    }
    // Line numbers or none, the pass after the writer's leaves its anchors as they are.
    expectTheSamePagesEitherWay(withKeywords(kMadeSources, keywords), "src");
  }
}

// A word of code that is the class name of another source links to its page, in its colour:
// the source in the same folder first, a name found in two other folders nowhere; comments,
// strings and the page's own class hold no link.
TEST(Pages, LinkTheClassNamesOfOtherSources) {
  const std::string keywords = testing_support::keywordText(
      "1", {testing_support::group("blue", "class String")}, testing_support::kSettings);
  const std::vector<File> files = {
      {"src/a/X.java", "class X {}\n"},
      {"src/b/X.java", "class X {}\n"},
      {"src/b/Y.java", "class Y {}\n"},
      {"src/String.java", "class String {}\n"},
      {"src/a/User.java",
       "class User { X x; Y y; String s; /* X */ // Y\n String t = \"X\"; User u; }\n"},
      {"src/c/Other.java", "class Other { X x; Y y; Xs z; }\n"},
      {"src/d/A.java", "class A { A a; B b; }\n"},
      {"src/d/B.java", "class B { A a; B b; }\n"},
  };
  const Outcome outcome = runProgram(laidOut({"src"}, withKeywords(files, keywords)));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string user = *fileIn(outcome, "site/a/User.html");
  EXPECT_NE(user.find("<a href=\"X.html\">X</a> x;"), std::string::npos) << user;
  EXPECT_NE(user.find("<a href=\"../b/Y.html\">Y</a> y;"), std::string::npos);
  EXPECT_NE(user.find("<a href=\"../String.html\"><font color=\"blue\">String</font></a> s;"),
            std::string::npos);
  EXPECT_NE(user.find("/* X */"), std::string::npos) << "no link in a comment";
  EXPECT_NE(user.find("// Y"), std::string::npos);
  EXPECT_NE(user.find("&quot;X&quot;"), std::string::npos) << "no link in a string";
  EXPECT_NE(user.find("<font color=\"purple\">User</font> u;"), std::string::npos);
  EXPECT_EQ(withoutAdditions(user), javapagePage(files[4].bytes, "User.java", keywords));
  const std::string other = *fileIn(outcome, "site/c/Other.html");
  EXPECT_NE(other.find("{ X x; <a href=\"../b/Y.html\">Y</a> y; Xs z;"), std::string::npos)
      << other;
  // Two pages of one folder that name each other: each links the other's class, not its own.
  EXPECT_NE(fileIn(outcome, "site/d/A.html")
                ->find("<font color=\"purple\">A</font> a; <a href=\"B.html\">B</a> b;"),
            std::string::npos);
  EXPECT_NE(fileIn(outcome, "site/d/B.html")
                ->find("<a href=\"A.html\">A</a> a; <font color=\"purple\">B</font> b;"),
            std::string::npos);
  expectEveryLinkLands(outcome, "site");
  expectTheSamePagesEitherWay(withKeywords(files, keywords), "src");
  expectTheSamePagesEitherWay(withKeywords(kMadeSources, keywords), "src");
}

// A class named in another script than Latin's links as any other does.
TEST(Pages, LinkClassNamesInAnyScript) {
  const std::vector<File> files = {
      {"src/数据.java", "class 数据 {}\n"},
      {"src/B.java", "class B {}\n"},
      {"src/User.java", "class User { 数据 d; B b; }\n"},
  };
  const Outcome outcome = runProgram(laidOut({"src"}, withKeywords(files, kKeywords)));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string user = *fileIn(outcome, "site/User.html");
  EXPECT_NE(user.find("<a href=\"%E6%95%B0%E6%8D%AE.html\">&#x6570;&#x636E;</a> d; "
                      "<a href=\"B.html\">B</a> b;"),
            std::string::npos)
      << user;
  EXPECT_EQ(withoutAdditions(user), javapagePage(files[2].bytes, "User.java", kKeywords));
  expectEveryLinkLands(outcome, "site");
}

// The index lists every page with the summary's own figures, by folder.
TEST(Index, GivesEveryPageWithTheSummarysFigures) {
  const Outcome outcome =
      runProgram(laidOut({"src", "Top.java"}, withKeywords(kMadeSources, kKeywords)));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::optional<std::string> index = fileIn(outcome, "site/index.html");
  ASSERT_TRUE(index);
  for (const File& source : kMadeSources) {
    const testing_support::Figures figures = model::figuresOf(model::readAsText(source.bytes));
    const std::string name = fs::path(source.name).filename().string();
    const std::string row = name + "</a></td><td>" + std::to_string(figures.lineCount) +
                            "</td><td>" + std::to_string(figures.characterCount) + "</td><td>" +
                            std::to_string(figures.longLines.size()) + "</td></tr>";
    EXPECT_NE(index->find(row), std::string::npos) << row;
  }
  EXPECT_NE(index->find("<h2>deep/er/</h2>"), std::string::npos);
  EXPECT_NE(index->find("Keyword file: keyWords.txt in the current folder"), std::string::npos);
  expectEveryLinkLands(outcome, "site");
}

// Folders and sources named in other scripts than Latin: each page is javapage's page of its
// source, at the path of the source's own name, and the index lists it under its folder, its
// link's bytes each escaped.
TEST(Pages, NamedInAnyScript) {
  const std::vector<File> sources = {
      {"tree/Σχήμα/Résumé.java", "class Résumé {}\n"},
      {"tree/中文/数据.java", "class 数据 {\r\n\tint x;\r\n}\r\n"},
      {"tree/中文/Plain.java", "class Plain {}\n"},
  };
  const Outcome outcome = runProgram(laidOut({"tree"}, withKeywords(sources, kKeywords)));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  for (const File& source : sources) {
    fs::path page = fs::path(source.name).lexically_relative("tree");
    page.replace_extension(".html");
    const std::optional<std::string> bytes = fileIn(outcome, "site/" + page.generic_string());
    ASSERT_TRUE(bytes) << page;
    EXPECT_EQ(withoutAdditions(*bytes),
              javapagePage(source.bytes, fs::path(source.name).filename().string(), kKeywords))
        << page;
  }
  const std::optional<std::string> index = fileIn(outcome, "site/index.html");
  ASSERT_TRUE(index);
  for (const std::string& row :
       {"<h2>Σχήμα/</h2>"s, "<h2>中文/</h2>"s,
        "<a href=\"%CE%A3%CF%87%CE%AE%CE%BC%CE%B1/R%C3%A9sum%C3%A9.html\">Résumé.java</a>"s,
        "<a href=\"%E4%B8%AD%E6%96%87/%E6%95%B0%E6%8D%AE.html\">数据.java</a>"s}) {
    EXPECT_NE(index->find(row), std::string::npos) << row;
  }
  expectEveryLinkLands(outcome, "site");
}

// Two sources whose pages would share a name both keep a page, and the console says which
// name each got; so does a source named like the index. Both are reported with exit status 1.
TEST(Failures, PagesOfOneNameAreAllKept) {
  const Outcome outcome = runProgram(laidOut({"src"}, withKeywords({{"src/A.java", "class A {}\n"},
                                                                    {"src/a.JAVA", "class a {}\n"},
                                                                    {"src/index.java", "x\n"}},
                                                                   kKeywords)));
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err,
            "javapage-site: src/a.JAVA: the page a.html is src/A.java's, so it gets a-2.html\n"
            "javapage-site: src/index.java: the page index.html is the index's, so it gets "
            "index-2.html\n");
  EXPECT_EQ(withoutAdditions(*fileIn(outcome, "site/a-2.html")),
            javapagePage("class a {}\n", "a.JAVA", kKeywords));
  EXPECT_TRUE(fileIn(outcome, "site/A.html"));
  EXPECT_TRUE(fileIn(outcome, "site/index-2.html"));
}

// A source it may not read and a folder it may not write fail alone, reported with their
// reasons; the other pages are whole, and the page it could not write keeps its old bytes.
TEST(Failures, OfOneSourceLeaveTheOtherPagesWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes whatever the permissions say";
  {
    e2e::Setup setup = laidOut({"src"}, withKeywords({{"src/A.java", "class A {}\n"},
                                                      {"src/B.java", "class B {}\n"},
                                                      {"site/locked/C.html", "old\n"},
                                                      {"src/locked/C.java", "class C {}\n"}},
                                                     kKeywords));
    setup.permissions = {{"src/B.java", 0}, {"site/locked", 0555}};
    const Outcome outcome = runProgram(setup);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("javapage-site: src/B.java: could not be opened\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("javapage-site: src/locked/C.java: the page could not be written"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(fileIn(outcome, "site/locked/C.html"), "old\n");
    EXPECT_EQ(withoutAdditions(*fileIn(outcome, "site/A.html")),
              javapagePage("class A {}\n", "A.java", kKeywords));
  }
}

// The site is written only inside its folder: a link there to a folder outside is not
// followed, and the walk never enters the output folder or follows a link to a folder.
TEST(Safety, NothingIsWrittenOutsideTheOutputFolder) {
  e2e::Setup setup =
      laidOut({"-o", "src/site", "src"}, withKeywords({{"src/A.java", "class A {}\n"},
                                                       {"src/sub/B.java", "class B {}\n"},
                                                       {"elsewhere/keep.txt", "keep\n"},
                                                       {"other/C.java", "x\n"}},
                                                      kKeywords));
  setup.directories.push_back("src/site");
  setup.links = {{"src/site/sub", "../../elsewhere"}, {"src/linked", "../other"}};
  const Outcome outcome = runProgram(setup);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find("src/sub/B.java: the page could not be written: the folder sub is "
                             "a link, which is not followed"),
            std::string::npos)
      << outcome.err;
  std::vector<std::string> names;
  for (const File& file : outcome.files) names.push_back(file.name);
  EXPECT_EQ(names.size(), 7u) << testing::PrintToString(names);
  EXPECT_TRUE(fileIn(outcome, "src/site/A.html"));
  EXPECT_FALSE(fileIn(outcome, "src/site/site/A.html")) << "the output folder is not a source";
  EXPECT_FALSE(fileIn(outcome, "src/site/linked/C.html")) << "a link to a folder is not followed";
  EXPECT_EQ(fileIn(outcome, "elsewhere/keep.txt"), "keep\n");
}

// The site built in memory, as the web page's module builds it, from paths given in any order:
// javapage-site's own site of the same tree, its pages, its index, its console text (the notes
// of pages renamed with the top folder's name) and its exit status.
TEST(InMemory, IsTheSiteJavapageSiteWrites) {
  std::vector<File> tree;
  for (const File& file : kMadeSources) tree.push_back({"tree/" + file.name, file.bytes});
  tree.push_back({"tree/src/tabs.JAVA", "class tabs { Tabs t; }\n"});
  tree.push_back({"tree/index.java", "x\n"});
  tree.push_back({"tree/src/notes.txt", "no source\n"});
  const Outcome outcome = runProgram(laidOut({"-o", "out", "tree"}, withKeywords(tree, kKeywords)));
  EXPECT_EQ(outcome.exitCode, 1) << "two pages renamed";

  site::InMemorySite site(kKeywords, "keyWords.txt in the current folder", "out");
  site.setTop("tree");
  std::map<std::string, std::string> bytesOf;
  for (auto file = tree.rbegin(); file != tree.rend(); ++file) {
    const std::string path = file->name.substr(5);
    site.add(path);
    bytesOf[path] = file->bytes;
  }
  ASSERT_EQ(site.prepare(), tree.size() - 1);
  for (std::size_t i = 0; i < site.size(); ++i) {
    const site::SiteSource& source = site.source(i);
    const std::string name = "out/" + site::pathOf(source.folders, source.pageFile);
    std::string_view page;
    std::string reason;
    ASSERT_TRUE(site.page(i, bytesOf.at(std::string(site.addedPath(i))), page, reason)) << reason;
    EXPECT_EQ(page, fileIn(outcome, name)) << name;
  }
  std::string index;
  std::string console;
  EXPECT_EQ(site.finish(index, console), outcome.exitCode);
  EXPECT_EQ(index, fileIn(outcome, "out/index.html"));
  EXPECT_EQ(console, outcome.err + outcome.out);
  EXPECT_NE(console.find("tree/src/tabs.JAVA: the page src/tabs.html is tree/src/Tabs.java's"),
            std::string::npos)
      << console;
}

// A source whose bytes never came is reported as one that could not be read.
TEST(InMemory, SourceNeverGivenIsNotRead) {
  site::InMemorySite site(std::nullopt, std::nullopt, "site");
  site.add("A.java");
  site.add("B.java");
  site.add("README");
  ASSERT_EQ(site.prepare(), 2u);
  std::string_view page;
  std::string reason;
  ASSERT_TRUE(site.page(1, "class B {}\n", page, reason));
  std::string index;
  std::string console;
  EXPECT_EQ(site.finish(index, console), 1);
  EXPECT_EQ(console,
            "javapage-site: A.java: could not be read\n"
            "Keyword file: the complete keyword file built into javapage-site\n" +
                wrote(1));
  EXPECT_NE(index.find("<li>A.java: could not be read</li>"), std::string::npos) << index;
}

// A source added after the site was prepared starts it over: every page named afresh.
TEST(InMemory, PreparedAgainNamesEveryPageAfresh) {
  site::InMemorySite site(std::nullopt, std::nullopt, "site");
  site.add("a.JAVA");
  site.add("A.java");
  ASSERT_EQ(site.prepare(), 2u);
  site.add("B.java");
  ASSERT_EQ(site.prepare(), 3u);
  std::vector<std::string> pages;
  for (std::size_t i = 0; i < site.size(); ++i) pages.push_back(site.source(i).pageFile);
  EXPECT_EQ(pages, (std::vector<std::string>{"A.html", "B.html", "a-2.html"}));
  std::string index;
  std::string console;
  site.finish(index, console);
  EXPECT_TRUE(console.starts_with(
      "javapage-site: a.JAVA: the page a.html is A.java's, so it gets a-2.html\n"
      "javapage-site: A.java: could not be read\n"))
      << console;
}

// The JDK's java/util and its subfolders, when the JDK's sources are here: every page against
// javapage's, and every link of every page.
TEST(Pages, OfJavaUtilAreJavapagesPages) {
  const char* zip = std::getenv("JAVAPAGE_JDK_UTIL");
  if (zip == nullptr || !fs::is_directory(zip)) {
    GTEST_SKIP() << "set JAVAPAGE_JDK_UTIL to a folder of the JDK's java/util sources";
  }
  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(zip)) {
    if (entry.path().extension() != ".java") continue;
    files.push_back({"util/" + fs::relative(entry.path(), zip).generic_string(),
                     testing_support::readFile(entry.path())});
  }
  const std::string keywords =
      testing_support::readFile(fs::path(JAVAPAGE_SOURCE_DIR) / "examples/complete/keyWords.txt");
  const Outcome outcome = runProgram(laidOut({"util"}, withKeywords(files, keywords)));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  for (const File& source : files) {
    fs::path page = fs::path(source.name).lexically_relative("util");
    page.replace_extension(".html");
    const std::optional<std::string> bytes = fileIn(outcome, "site/" + page.generic_string());
    ASSERT_TRUE(bytes) << page;
    EXPECT_EQ(withoutAdditions(*bytes),
              javapagePage(source.bytes, fs::path(source.name).filename().string(), keywords))
        << page;
  }
  expectEveryLinkLands(outcome, "site");
  expectTheSamePagesEitherWay(withKeywords(files, keywords), "util");
}

}  // namespace
}  // namespace javapage::e2e
