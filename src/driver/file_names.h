// The names a run works with: the page's name made from the source's, the extensions that
// complete a name without one, the class name, and the page names that are refused.
#pragma once

#include <string>
#include <string_view>

namespace javapage {

inline constexpr char kSourceExtension[] = ".java";
inline constexpr char kPageExtension[] = ".html";

// The page's name when only the source is named: the source's name up to its last dot, or the
// whole name and ".html" when it holds no dot (a dot in a directory's name counts too).
std::string pageNameFor(const std::string& sourceName);

// Appends extension to a name that holds no dot.
void completeName(std::string& name, std::string_view extension);

// Completes a run's two names: ".java" to the source's, ".html" to the page's.
void completeNames(std::string& sourceName, std::string& pageName);

// The class name that the page colours: the source's name up to its last dot, directory part
// and all.
std::string classNameFor(const std::string& sourceName);

// Whether a page name ends in ".java", letter case aside: such a page would overwrite a
// source, most often the second of two sources that a shell's *.java gave. The name is taken
// as it stands; the driver holds each name the system resolves a page's name to against it.
bool endsInJava(std::string_view name);

// The error line for a page name that ends in ".java".
inline constexpr char kJavaPageNameRefused[] = "The .html file name must not end in .java.\n";

}  // namespace javapage
