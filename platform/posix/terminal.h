// The terminal's own state: the one place that puts the keyboard terminal
// into raw mode and the one that puts the terminal back as it was found.
#pragma once

#include <termios.h>

#include <cstddef>
#include <utility>

#include "console/screen.h"
#include "platform/protocol/terminal_modes.h"

namespace torvex {

struct TerminalSize {
  int rows;
  int columns;
};

// The size taken when a terminal does not say: the screen's own.
inline constexpr TerminalSize kFallbackSize = {kRows, kColumns};

// The size of the terminal on `fd`; kFallbackSize when it does not say.
TerminalSize terminalSize(int fd);

class Terminal {
 public:
  // `keyboardFd`: the terminal the keys come from, or -1; `displayFd`: the
  // terminal the picture goes to, or -1.
  // A crash signal puts back what this terminal changed.
  Terminal(int keyboardFd, int displayFd);

  // Every key reaches torvex as it is typed: no line editing, no echo, no
  // signal keys, no flow control, no CR to LF. Saves the settings found
  // the first time. From here on a crash puts the terminal back.
  void enterRawMode();
  // How many bytes were waiting unread when raw mode began, typed under
  // settings that made a line feed of every carriage return (0 after other
  // settings); each is counted once.
  std::size_t takeTypedBefore() { return std::exchange(typedBefore_, 0); }
  // Puts the terminal back for an ending or a stop: first the keyboard's
  // saved settings, then writes to the display the whole screen as scroll
  // region, the last picture (what stays on the screen, in the terminal's
  // own colours), the cursor where the picture leaves it, and torvex's modes
  // and attributes undone (to what the terminal reported, else to its
  // defaults). The bytes are given up after `giveUpMs` if the display takes
  // nothing meanwhile.
  void restore(const LastPicture& last, int giveUpMs);
  // Prepares anew the bytes a crash writes to the display. Called after the
  // terminal has answered a query (its cursor shape or colour, say), so that
  // a crash puts back what the terminal reported rather than the defaults.
  void prepareCrashRestore();
  // After a picture was drawn: a crash leaves it as an ending would.
  void prepareCrashRestore(LastPicture last);

  // Whether the display is a Linux virtual console; there torvex leaves
  // alone the modes that the console does not know.
  bool isLinuxConsole() const { return modes_.linuxConsole(); }
  // Whether the terminal's answers to queries reach torvex: the keys come
  // from the terminal the picture goes to (not the Linux console, which
  // answers none of them), and can be read.
  bool answersReachKeyboard() const;
  // Whether torvex's process group is the foreground group of its
  // terminals: only then does it touch them.
  bool inForeground() const;
  TerminalModes& modes() { return modes_; }

 private:
  int keyboardFd_;
  int displayFd_;
  termios saved_{};
  bool savedValid_ = false;
  bool raw_ = false;
  std::size_t typedBefore_ = 0;
  TerminalModes modes_;
  LastPicture crashPicture_{};  // no picture yet: the cursor stays where it is
};

}  // namespace torvex
