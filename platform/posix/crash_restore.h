// What a crash signal's handler puts back before the process dies. Everything
// it needs is prepared while the run is sound (the bytes that undo torvex's
// modes on the display, the terminal settings found at start), so that the
// handler itself only writes and calls tcsetattr.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

#include "platform/protocol/terminal_modes.h"

namespace torvex::crash_restore {

// The most bytes a crash writes to the display.
inline constexpr std::size_t kMostBytes = TerminalModes::kMostCrashBytes;

// The bytes for the display on `displayFd` (-1: none); at most kMostBytes.
// May be called again while armed.
void prepareDisplay(int displayFd, std::string_view bytes);
// The settings to give back to the keyboard terminal on `keyboardFd`.
void prepareSettings(int keyboardFd, const termios& settings);
// Armed while torvex's modes are in force; the handler does nothing otherwise.
void arm();
void disarm();

// Sets the terminal on `fd` to `settings` at once (tcsetattr, TCSANOW),
// again whenever a signal interrupts it: the handlers are installed without
// SA_RESTART. Async-signal-safe (errno is kept as it was). Returns whether
// the settings were taken.
bool setSettings(int fd, const termios& settings);

// Async-signal-safe: settings back, then the bytes written (giving up after
// a short time when the display does not take them). Disarms.
void run();

}  // namespace torvex::crash_restore
