// The program's main loop: the introduction once, then passes of parameter
// entry, calculation and results page until the user declines to go again.
#pragma once

#include "console/console.h"
#include "console/keyboard.h"

namespace torvex {

// Ends through endProgram (or a failure or break); never returns normally.
[[noreturn]] void runProgramFlow(Console& console, Keyboard& keyboard);

}  // namespace torvex
