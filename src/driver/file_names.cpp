#include "driver/file_names.h"

namespace javapage {

std::string pageNameFor(const std::string& sourceName) {
  auto dot = sourceName.rfind('.');
  if (dot == std::string::npos) return sourceName + kPageExtension;
  return sourceName.substr(0, dot);
}

void completeName(std::string& name, std::string_view extension) {
  if (name.find('.') == std::string::npos) name += extension;
}

void completeNames(std::string& sourceName, std::string& pageName) {
  completeName(sourceName, kSourceExtension);
  completeName(pageName, kPageExtension);
}

std::string classNameFor(const std::string& sourceName) {
  return sourceName.substr(0, sourceName.rfind('.'));
}

bool endsInJava(std::string_view name) {
  constexpr std::string_view kJava = kSourceExtension;
  if (name.size() < kJava.size()) return false;
  name.remove_prefix(name.size() - kJava.size());
  for (std::size_t i = 0; i < kJava.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kJava[i]) return false;
  }
  return true;
}

}  // namespace javapage
