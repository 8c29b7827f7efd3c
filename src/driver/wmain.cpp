// The entry point on Windows. mingw-w64's -municode start-up calls wmain with the arguments in
// UTF-16, split as for main; the run takes them, as every name, in UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/unicode.h"

int wmain(int argc, wchar_t** argv) {
  // Before anything is opened: a closed standard descriptor would otherwise be the number of
  // the first file opened, and console text would go into it.
  javapage::os::claimStandardDescriptors();
  javapage::os::ignoreWriteSignals();
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view argument = argv[i];
    arguments.push_back(
        javapage::unicode::utf8FromUtf16(std::u16string(argument.begin(), argument.end())));
  }
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  return javapage::run(argc, pointers.data(), javapage::systemConsole());
}
