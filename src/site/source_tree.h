// The sources of a site: every .java file given, and every one found in the folders given and
// their subfolders, each with the page it gets beneath the output folder.
#pragma once

#include <string>
#include <vector>

namespace javapage::site {

struct SiteSource {
  std::string path;                  // as it is opened: a name given, or found beneath one
  std::string name;                  // the file's own name, Name.java
  std::vector<std::string> folders;  // of the page beneath the output folder, and of the source
                                     // beneath the folder given
  std::string pageFile;              // the page's own name there, Name.html
};

// A name given that yields no source, or a folder that could not be searched.
struct SourceProblem {
  std::string name;
  std::string reason;
};

// Finds the sources in roots, in the order given, and in each folder sorted by name. A folder
// is searched through its subfolders, but never through a link to a folder, and never the
// output folder. A name ending in .java counts in any letter case.
void findSources(const std::vector<std::string>& roots, const std::string& output,
                 std::vector<SiteSource>& sources, std::vector<SourceProblem>& problems);

// The source at path, whose file is name in the folders beneath the top it was found in; its
// page is the name without ".java", and ".html".
SiteSource sourceAt(std::string path, std::string name, std::vector<std::string> folders);

// Puts the sources found beneath one top in the order its walk takes them: in each folder, its
// sources by name, then its subfolders by name, each with everything beneath it.
void orderAsWalked(std::vector<SiteSource>::iterator begin, std::vector<SiteSource>::iterator end);

// Gives every source a page name of its own: Name.html, or where an earlier source has that
// page already (letter case aside, as on systems where it does not count), Name-2.html and
// on. The index's place, index.html at the top, is never given to a source. Each such source
// gets a note that says which name it got.
void namePages(std::vector<SiteSource>& sources, std::vector<std::string>& notes);

// The path of a page or source beneath its top folder, with "/" between the folders.
std::string pathOf(const std::vector<std::string>& folders, const std::string& name);

}  // namespace javapage::site
