// What torvex changes on a terminal and the bytes that give it back, on any
// system: the modes it runs in, the attributes, the scroll region, and the
// cursor's shape and colour as the terminal's replies told them. Also the
// window in which those replies are awaited.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/protocol/terminal_replies.h"

namespace torvex {

class TerminalRenderer;

class TerminalModes {
 public:
  // Replies that have not come this long after the queries are not awaited
  // any longer (a terminal that answers none of them).
  static constexpr int kReplyWaitMs = 1500;

  // `linuxConsole`: the modes the Linux console does not take are left alone.
  explicit TerminalModes(bool linuxConsole) : linuxConsole_(linuxConsole) {}

  bool linuxConsole() const { return linuxConsole_; }
  TerminalReplies& replies() { return replies_; }
  const TerminalReplies& replies() const { return replies_; }

  // The modes torvex runs in and the attributes, back as the terminal had
  // them or to its defaults.
  std::string resets() const;
  // What a crash writes: the resets with the scroll region whole again; the
  // cursor stays where it is.
  std::string crashRestore() const;
  // What an ending or a stop writes: `before` (the last row blanked, say),
  // the scroll region whole, the cursor at (row, column), the resets.
  std::string restore(std::string_view before, int row, int column) const;

  // The queries went out at `nowMs`.
  void asked(long long nowMs) { askedAtMs_ = nowMs; }
  // How many milliseconds more the replies are awaited at `nowMs` (0: none).
  int replyWaitMs(long long nowMs) const;

 private:
  bool linuxConsole_;
  TerminalReplies replies_;
  long long askedAtMs_ = -1;  // -1: never asked
};

// Where an ending leaves the terminal's cursor, and the bytes that go before
// the restore: the function-key row leaves the terminal at every ending and
// stop, even where no present follows; the screen keeps it for a continue.
struct LastPicture {
  CursorPosition cursor;
  std::string before;
};
LastPicture lastPicture(const Screen& screen, TerminalRenderer& renderer);

}  // namespace torvex
