// The terminal's own state: the one place that puts the keyboard terminal
// into raw mode and the one that puts the terminal back as it was found.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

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
  // The saved settings; then the scroll region, the last picture (what stays
  // on the screen, in the terminal's own colours), the cursor where it
  // leaves it, the modes torvex runs in and the attributes back as the
  // terminal had them or to its defaults. Gives up on the bytes after
  // `giveUpMs` when the terminal does not take them.
  void restore(const LastPicture& last, int giveUpMs);
  // After a reply of the terminal: what a crash puts back follows what it
  // told.
  void prepareCrashRestore();
  // After a picture was drawn: a crash leaves it as an ending would.
  void prepareCrashRestore(LastPicture last);

  // The Linux console: the modes it does not take are left alone there.
  bool isLinuxConsole() const { return modes_.linuxConsole(); }
  // Whether the terminal's answers to queries reach torvex: the keys come
  // from the terminal the picture goes to (not the Linux console, which
  // answers none of them).
  bool answersReachKeyboard() const;
  TerminalModes& modes() { return modes_; }

 private:
  int keyboardFd_;
  int displayFd_;
  termios saved_{};
  bool savedValid_ = false;
  bool raw_ = false;
  TerminalModes modes_;
  LastPicture crashPicture_{};  // no picture yet: the cursor stays where it is
};

}  // namespace torvex
