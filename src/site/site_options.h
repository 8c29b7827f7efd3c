// The command line of javapage-site, read as GNU tools read theirs: short options that may be
// grouped or take their argument joined or as the next word, long options with "=" or the next
// word, and "--" before names that start with a dash.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace javapage::site {

struct SiteOptions {
  std::string output = "site";
  std::optional<std::string> keywords;  // the keyword file named by -k
  unsigned jobs = 0;                    // threads; 0 for one per processor the process may use
  bool plain = false;                   // pages exactly as javapage writes them
  bool quiet = false;
  std::vector<std::string> sources;
};

enum class Request { run, help, version, usageError };

// What the command line asks for; for a usage error, error says what is wrong.
Request readOptions(int argc, const char* const* argv, SiteOptions& options, std::string& error);

// The text of --help.
extern const char kUsage[];

}  // namespace javapage::site
