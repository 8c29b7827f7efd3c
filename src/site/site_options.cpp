/*
 * Reads the command line into a SiteOptions and tells the caller what to do next: run, show the
 * help or version, or report the error. One walk over the words sorts them into sources, long
 * options and short ones, and both kinds of option hand their arguments to takeArgument. The first
 * error, help or version ends the walk, so later words are not looked at and options keeps what
 * was stored before.
 */
#include "site/site_options.h"

#include <charconv>
#include <string_view>

namespace javapage::site {

const char kUsage[] =
    "Usage: javapage-site [OPTION]... SOURCE...\n"
    "Turn Java sources into a browsable folder of coloured pages with an index.\n"
    "Each SOURCE is a .java file or a folder, searched for *.java through its subfolders.\n"
    "\n"
    "  -o, --output=DIR     write the site into DIR (default: site)\n"
    "  -k, --keywords=FILE  the keyword file (default: keyWords.txt in the current\n"
    "                       folder, else the installed one, else the one built in)\n"
    "  -j, --jobs=N         convert on N threads (default: one per processor)\n"
    "      --plain          pages exactly as javapage writes them, without anchors,\n"
    "                       links or navigation\n"
    "  -q, --quiet          print only failures\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when every source became a page, 1 when any failed, 2 for a usage error.\n";

namespace {

// Takes a whole decimal number from 1 to 4096 and leaves jobs alone otherwise. from_chars takes no
// sign or leading space for an unsigned value and stops at the first other character, so 4x fails
// by end and 99999999999 by error.
bool readJobs(std::string_view text, unsigned& jobs) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 4096) {
    return false;
  }
  jobs = value;
  return true;
}

// Takes the argument of -o, -k or -j (named by its letter); false after the error.
bool takeArgument(char option, std::string_view argument, SiteOptions& options,
                  std::string& error) {
  switch (option) {
    case 'o':
      if (argument.empty()) {
        error = "the output folder's name is empty";
        return false;
      }
      options.output = argument;
      return true;
    case 'k':
      options.keywords = std::string(argument);
      return true;
    // Only j gets here: readOptions passes no other letter.
    default:
      if (!readJobs(argument, options.jobs)) {
        error = "invalid number of jobs: '" + std::string(argument) + "'";
        return false;
      }
      return true;
  }
}

// The long option that name stands for: itself, or the one long option it is the start of, as
// getopt_long takes them (--out for --output); empty for none or for more than one.
std::string_view fullName(std::string_view name) {
  // No two of these share a first letter, so even --o stands for --output; a new name may make
  // short forms ambiguous, which fullName answers with an empty view.
  static constexpr std::string_view kLongOptions[] = {"output", "keywords", "jobs",   "plain",
                                                      "quiet",  "help",     "version"};
  std::string_view found;
  for (const std::string_view option : kLongOptions) {
    if (option == name) return option;
    // Every option starts with the empty name, so --=x would otherwise match them.
    if (name.empty() || !option.starts_with(name)) continue;
    if (!found.empty()) return {};
    found = option;
  }
  return found;
}

// The letter of a long option that takes an argument, or 0.
char withArgument(std::string_view name) {
  if (name == "output") return 'o';
  if (name == "keywords") return 'k';
  if (name == "jobs") return 'j';
  return 0;
}

}  // namespace

Request readOptions(int argc, const char* const* argv, SiteOptions& options, std::string& error) {
  bool namesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // A lone - and an empty word are sources too.
    if (namesOnly || word.size() < 2 || word.front() != '-') {
      options.sources.emplace_back(word);
      continue;
    }
    if (word == "--") {
      namesOnly = true;
      continue;
    }
    if (word.starts_with("--")) {
      std::string_view name = word.substr(2);
      std::optional<std::string_view> joined;
      if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        // joined tells an empty argument from none: --output= fails for its empty name, while
        // --output takes the next word. Only the first = splits, so --output=a=b gives a=b.
        joined = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      // Errors about arguments then give the full name, --jobs for --jo; a name that fits none
      // stays and ends as unrecognized.
      if (const std::string_view full = fullName(name); !full.empty()) name = full;
      if (const char option = withArgument(name); option != 0) {
        if (!joined && i + 1 >= argc) {
          error = "option '--" + std::string(name) + "' requires an argument";
          return Request::usageError;
        }
        // The next word is taken whatever it looks like: --output -q names the folder -q. Moving i
        // past it keeps it from being read as an option.
        if (!takeArgument(option, joined ? *joined : std::string_view(argv[++i]), options, error)) {
          return Request::usageError;
        }
        continue;
      }
      if (joined && (name == "plain" || name == "quiet" || name == "help" || name == "version")) {
        error = "option '--" + std::string(name) + "' doesn't allow an argument";
        return Request::usageError;
      }
      if (name == "plain") {
        options.plain = true;
      } else if (name == "quiet") {
        options.quiet = true;
      } else if (name == "help") {
        return Request::help;
      } else if (name == "version") {
        return Request::version;
      } else {
        error = "unrecognized option '" + std::string(word) + "'";
        return Request::usageError;
      }
      continue;
    }
    // Short options, which may be grouped: -qj4 is -q -j 4.
    for (std::size_t at = 1; at < word.size(); ++at) {
      const char option = word[at];
      if (option == 'q') {
        options.quiet = true;
        continue;
      }
      if (option != 'o' && option != 'k' && option != 'j') {
        error = "invalid option -- '" + std::string(1, option) + "'";
        return Request::usageError;
      }
      // The rest of the group is the argument, so -oq names the folder q and does not set quiet;
      // with nothing left, the next word is taken.
      std::string_view argument = word.substr(at + 1);
      if (argument.empty()) {
        if (i + 1 >= argc) {
          error = "option requires an argument -- '" + std::string(1, option) + "'";
          return Request::usageError;
        }
        argument = argv[++i];
      }
      if (!takeArgument(option, argument, options, error)) return Request::usageError;
      break;
    }
  }
  // Checked after the walk, since sources may stand before or after options.
  if (options.sources.empty()) {
    error = "no SOURCE given";
    return Request::usageError;
  }
  return Request::run;
}

}  // namespace javapage::site
