#include "site/source_tree.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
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
  // folder's sources come before those of its subfolders, each set sorted by name.
  std::vector<std::pair<std::string, std::vector<std::string>>> pending{{root, {}}};
  while (!pending.empty()) {
    auto [folder, folders] = std::move(pending.front());
    pending.erase(pending.begin());
    std::error_code error;
    std::vector<std::pair<std::string, fs::directory_entry>> entries;
    for (fs::directory_iterator it(pathFromName(folder), error), end; !error && it != end;
         it.increment(error)) {
      entries.emplace_back(nameFromPath(it->path().filename()), *it);
    }
    if (error) {
      problems.push_back({folder, error.message()});
      continue;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::vector<std::string>>> below;
    for (const auto& [name, entry] : entries) {
      const std::string path = joined(folder, name);
      // The library on Windows takes a link for what it leads to, so the system is asked
      // whether a folder is one; a link to a file is read as the file either way.
      if (entry.is_symlink(error) || (entry.is_directory(error) && os::isLink(path))) {
        // A link to a file is read as the file; a link to a folder is not followed.
        if (!entry.is_directory(error) && entry.is_regular_file(error) && endsInJava(name)) {
          sources.push_back(sourceAt(path, name, folders));
        }
        continue;
      }
      if (entry.is_directory(error)) {
        if (fs::equivalent(entry.path(), output, error)) continue;
        std::vector<std::string> deeper = folders;
        deeper.push_back(name);
        below.emplace_back(path, std::move(deeper));
      } else if (entry.is_regular_file(error) && endsInJava(name)) {
        sources.push_back(sourceAt(path, name, folders));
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
  std::stable_sort(begin, end, [](const SiteSource& a, const SiteSource& b) {
    const std::size_t shared = std::min(a.folders.size(), b.folders.size());
    for (std::size_t level = 0; level < shared; ++level) {
      if (a.folders[level] != b.folders[level]) return a.folders[level] < b.folders[level];
    }
    if (a.folders.size() != b.folders.size()) return a.folders.size() == shared;
    return a.name < b.name;
  });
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
  std::map<std::string, std::string> taken{{"index.html", "the index"}};
  for (SiteSource& source : sources) {
    const std::string wanted = source.pageFile;
    const std::string stem = wanted.substr(0, wanted.size() - 5);
    for (int n = 2; taken.count(lowerAscii(pathOf(source.folders, source.pageFile))) > 0; ++n) {
      source.pageFile = stem + "-" + std::to_string(n) + ".html";
    }
    const std::string page = pathOf(source.folders, source.pageFile);
    if (source.pageFile != wanted) {
      notes.push_back(source.path + ": the page " + pathOf(source.folders, wanted) + " is " +
                      taken[lowerAscii(pathOf(source.folders, wanted))] + "'s, so it gets " + page);
    }
    taken.emplace(lowerAscii(page), source.path);
  }
}

}  // namespace javapage::site
