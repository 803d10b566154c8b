// The end of a run in a console window of its own. Started from the Start
// menu or from Explorer, torvex.exe is the only process of its console, and
// Windows closes the window when that process ends: the last screen would
// vanish at once. There the last screen stays, with one line below it,
// until a key is pressed (or the window is closed). Started from cmd,
// PowerShell or Windows Terminal a shell shares the console and nothing is
// added; under Wine the terminal torvex runs in stays, and nothing is added
// either.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/windows/console_modes.h"

namespace torvex {

inline constexpr std::string_view kClosingLine = "Hit any key to close this window.";

// Whether the run ends with the pause: the keys and the display are the
// console, the run ended by itself (not by a control event), and the
// console has no other process.
bool endsWithAPause(ConsoleApi& console, bool consoleKeysAndDisplay, bool endedByItself, bool underWine);

// The line below the last screen, the keys typed before it dropped, and a
// wait for a key pressed (a modifier key alone is none) or for `wake` (the
// control handler's event: Ctrl-C, Ctrl-Break, the window closed).
void pauseAtTheEnd(ConsoleApi& console, HANDLE input, HANDLE display, HANDLE wake);

}  // namespace torvex
