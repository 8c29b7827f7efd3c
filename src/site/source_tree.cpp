#include "site/source_tree.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "driver/file_names.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace javapage::site {

namespace {

// Names are UTF-8 everywhere in the program; a path holds them as the system's own.
fs::path pathFromName(const std::string& name) {
#ifdef _WIN32
  return fs::path(std::u8string(name.begin(), name.end()));
#else
  return fs::path(name);
#endif
}

std::string nameFromPath(const fs::path& path) {
#ifdef _WIN32
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
#else
  return path.string();
#endif
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

void search(const std::string& root, const fs::path& output, std::vector<SiteSource>& sources,
            std::vector<SourceProblem>& problems) {
  // Folders still to search, each with its path beneath root; taken in order, so that a
  // folder's sources come before those of its subfolders, each set sorted by name. The order of
  // the sources is orderAsWalked's, which findSources applies; the walk keeps it too, so that
  // the folders it cannot search are named in that order.
  std::vector<std::pair<std::string, std::vector<std::string>>> pending{{root, {}}};
  std::vector<os::FolderEntry> entries;
  while (!pending.empty()) {
    auto [folder, folders] = std::move(pending.front());
    pending.erase(pending.begin());
    std::string reason;
    if (!os::listFolder(folder, entries, reason)) {
      problems.push_back({folder, reason});
      continue;
    }
    std::sort(entries.begin(), entries.end(),
              [](const os::FolderEntry& a, const os::FolderEntry& b) { return a.name < b.name; });
    std::vector<std::pair<std::string, std::vector<std::string>>> below;
    for (const os::FolderEntry& entry : entries) {
      std::string path = joined(folder, entry.name);
      if (entry.kind == os::FolderEntry::Kind::folder) {
        std::error_code error;
        if (fs::equivalent(pathFromName(path), output, error)) continue;
        std::vector<std::string> deeper = folders;
        deeper.push_back(entry.name);
        below.emplace_back(std::move(path), std::move(deeper));
      } else if (entry.kind == os::FolderEntry::Kind::file && endsInJava(entry.name)) {
        sources.push_back(sourceAt(std::move(path), entry.name, folders));
      }
    }
    pending.insert(pending.begin(), std::make_move_iterator(below.begin()),
                   std::make_move_iterator(below.end()));
  }
}

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

SiteSource sourceAt(std::string path, std::string name, std::vector<std::string> folders) {
  std::string page = name.substr(0, name.size() - 5) + ".html";
  return {std::move(path), std::move(name), std::move(folders), std::move(page)};
}

void orderAsWalked(std::vector<SiteSource>::iterator begin, std::vector<SiteSource>::iterator end) {
  // Down the folders both lie in; where they part, a source of that folder comes before a
  // subfolder, and names come in order.
  auto before = [](const SiteSource& a, const SiteSource& b) {
    const std::size_t shared = std::min(a.folders.size(), b.folders.size());
    for (std::size_t level = 0; level < shared; ++level) {
      if (a.folders[level] != b.folders[level]) return a.folders[level] < b.folders[level];
    }
    if (a.folders.size() != b.folders.size()) return a.folders.size() == shared;
    return a.name < b.name;
  };
  // The walk gives them in order already: a look at each neighbour tells.
  if (!std::is_sorted(begin, end, before)) std::stable_sort(begin, end, before);
}

std::string pathOf(const std::vector<std::string>& folders, const std::string& name) {
  std::string path;
  for (const std::string& folder : folders) path += folder + "/";
  return path + name;
}

void findSources(const std::vector<std::string>& roots, const std::string& output,
                 std::vector<SiteSource>& sources, std::vector<SourceProblem>& problems) {
  const fs::path outputPath = pathFromName(output);
  for (const std::string& root : roots) {
    std::error_code error;
    const fs::file_status status = fs::status(pathFromName(root), error);
    if (error || !fs::exists(status)) {
      problems.push_back(
          {root, error ? error.message()
                       : std::make_error_code(std::errc::no_such_file_or_directory).message()});
    } else if (fs::is_directory(status)) {
      const std::size_t first = sources.size();
      search(root, outputPath, sources, problems);
      orderAsWalked(sources.begin() + static_cast<std::ptrdiff_t>(first), sources.end());
    } else if (fs::is_regular_file(status) && endsInJava(root)) {
      sources.push_back(sourceAt(root, nameFromPath(pathFromName(root).filename()), {}));
    } else {
      problems.push_back({root, "not a .java file or a folder"});
    }
  }
}

void namePages(std::vector<SiteSource>& sources, std::vector<std::string>& notes) {
  // The pages taken, letter case aside, and whose each is: the index's, or a source's number.
  constexpr std::size_t kIndex = static_cast<std::size_t>(-1);
  std::unordered_map<std::string, std::size_t> taken{{"index.html", kIndex}};
  taken.reserve(sources.size() + 1);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SiteSource& source = sources[i];
    const std::string wanted = source.pageFile;
    const std::string stem = wanted.substr(0, wanted.size() - 5);
    std::string page = lowerAscii(pathOf(source.folders, source.pageFile));
    const auto owner = taken.find(page);
    if (owner != taken.end()) {
      const std::string holder =
          owner->second == kIndex ? "the index" : sources[owner->second].path;
      for (int n = 2; taken.count(page) > 0; ++n) {
        source.pageFile = stem + "-" + std::to_string(n) + ".html";
        page = lowerAscii(pathOf(source.folders, source.pageFile));
      }
      notes.push_back(source.path + ": the page " + pathOf(source.folders, wanted) + " is " +
                      holder + "'s, so it gets " + pathOf(source.folders, source.pageFile));
    }
    taken.emplace(std::move(page), i);
  }
}

}  // namespace javapage::site
