// What torvex changes on a terminal and the bytes that give it back, on any
// system: the modes it runs in, the attributes, the scroll region, and the
// cursor's shape and colour as the terminal's replies told them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/terminal_replies.h"

namespace torvex {

class TerminalRenderer;

// What stays on the terminal at an ending or a stop, in the terminal's own
// colours, and where its cursor is left: the screen as it stands, without
// the function-key row, which leaves the terminal at every ending and stop
// (the screen keeps it for a continue). Empty before the first picture.
struct LastPicture {
  CursorPosition cursor{1, 1};
  std::string before;  // the picture
  bool cursorColourSet = true;  // torvex's cursor colour may be on the terminal
};
LastPicture lastPicture(const Screen& screen, const TerminalRenderer& renderer);

class TerminalModes {
 public:
  // The modes a display of `dialect` does not take are left alone.
  explicit TerminalModes(sequence::Dialect dialect) : dialect_(dialect) {}

  bool linuxConsole() const { return dialect_ == sequence::Dialect::linuxConsole; }
  TerminalReplies& replies() { return replies_; }
  const TerminalReplies& replies() const { return replies_; }

  // What an ending or a stop writes: the scroll region whole, `before` (the
  // last picture: what stays on the screen, in the terminal's own colours),
  // the cursor at (row, column), the resets (the cursor colour's only where
  // torvex set one).
  std::string restore(std::string_view before, int row, int column,
                      bool cursorColourSet = true) const;
  std::string restore(const LastPicture& last) const {
    return restore(last.before, last.cursor.row, last.cursor.column, last.cursorColourSet);
  }
  // The most bytes a crash writes, on every system: each room holds them
  // in a buffer of this size, prepared while the run is sound.
  static constexpr std::size_t kMostCrashBytes = 8192;
  // What a crash writes: the same; before the first picture, and when the
  // picture would make them longer than kMostCrashBytes, the resets with
  // the scroll region whole again, the cursor where it is (the picture is
  // left as it stands).
  std::string crashRestore(const LastPicture& last = {}) const;

 private:
  std::string modeResets(bool cursorColourSet) const;

  sequence::Dialect dialect_;
  TerminalReplies replies_;
};

}  // namespace torvex
