// The pause before the program ends, so a console window opened for it stays readable.
#pragma once

#include "platform/console.h"

namespace javapage {

// Prompts, then discards input up to and including a line feed, at most 100 characters, or
// until input ends. Returns at once on a closed input.
void waitForEnter(Console& console);

}  // namespace javapage
