// The end-to-end tests' entry point: --program=PATH names the javapage to run,
// --launcher="WORDS" what to start it with (such as wine), --windows skips the cases that
// need files only Linux has. Listing the rows (--gtest_list_tests, as CTest does to make one
// test of each) needs no program.
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

#include "runner.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  javapage::e2e::Program& program = javapage::e2e::programUnderTest();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--program=")) {
      program.path = arg.substr(10);
    } else if (arg.starts_with("--launcher=")) {
      std::istringstream words{std::string(arg.substr(11))};
      for (std::string word; words >> word;) program.launcher.push_back(word);
    } else if (arg == "--windows") {
      program.windows = true;
    } else {
      std::cerr << "unknown argument: " << arg << '\n';
      return 2;
    }
  }
  if (program.path.empty() && !GTEST_FLAG_GET(list_tests)) {
    std::cerr << "usage: e2e_tests --program=PATH [--launcher=WORDS] [--windows]\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
