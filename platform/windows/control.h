// What reaches torvex beside the keys: the console's control events (Ctrl-C,
// Ctrl-Break, the window closed, log-off, shut-down), size changes of the
// console, and crashes. The control handler runs on a thread of its own: it
// only notes what came and wakes the waits through an event; the waits and
// writes act on the notes. For the endings it then gives the run a short
// time to put the console back itself, and does it from what was prepared
// when the run did not.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "console/keyboard.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/windows/console_modes.h"

namespace torvex::control {

// The endings, numbered as the POSIX signals that stand for them there: the
// process ends with 128 and that number, as a shell reports such an ending.
inline constexpr int kHangUp = 1;      // the window closed, log-off, shut-down, the console gone
inline constexpr int kInterrupt = 2;   // Ctrl-C or Ctrl-Break while the keys are not the console's
inline constexpr int kBrokenPipe = 13; // standard output's reader went away

// The control handler and the crash filters (an unhandled exception, abort).
void install();

// Signalled after every control event and size change; wait on it beside
// the handle waited on.
HANDLE wakeEvent();

// The keys are the console's: Ctrl-C and Ctrl-Break that come as control
// events are the two break keys from now on, not an ending.
void keysFromConsole();
// The next break key that came as a control event, if any.
std::optional<Key> takeBreakKey();

// The first ending that came, or 0.
int ending();
// Ends the run by `signal` as if a control event had come.
void noteEnding(int signal);
void noteResize();
bool takeResize();

// What a crash and an ending the run did not answer put back: the console's
// modes, then `bytes` on the display (at most TerminalModes::kMostCrashBytes,
// which the protocol's crash bytes never pass). Prepared while the run is
// sound; may be called again.
void prepareRestore(ConsoleModes* modes, HANDLE display, std::string_view bytes);
// What a crash puts back, put back now (memory ran out, say); allocates
// nothing. Disarms.
void putBackNow();
// Armed while torvex's modes are in force.
void arm();
void disarm();
// The console is back in order and the process is about to end.
void finished();

}  // namespace torvex::control
