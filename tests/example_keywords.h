// A keyword file as a user writes it, with line numbers on: the one in examples/.
#pragma once

#include <string>

namespace javapage::testing_support {

inline const std::string kExampleKeywords =
    "! keyword groups first: a count, then per group a colour, its words and END\n"
    "2\nblue\nabstract boolean break class else extends final\n"
    "for if import int new public return static void while\nEND\n"
    "red true false null END\n"
    "! then six settings, each a label and a value\n"
    "comment: green\ntext: black\nbackground: white\nstring: maroon\nclassname: purple\n"
    "linenumbers: yes\n";

}  // namespace javapage::testing_support
