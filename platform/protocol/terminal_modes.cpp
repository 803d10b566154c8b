#include "platform/protocol/terminal_modes.h"

#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/terminal_renderer.h"

namespace torvex {

std::string TerminalModes::resets() const {
  std::string bytes;
  for (const sequence::Setting& mode : sequence::kModes) {
    if (mode.onLinuxConsole || !linuxConsole_) bytes += replies_.reset(mode);
  }
  bytes += sequence::kTextAttributes.reset;
  return bytes;
}

// The cursor is saved around the reset of the scroll region, which homes it.
std::string TerminalModes::crashRestore() const {
  std::string bytes(sequence::kSaveCursor);
  bytes += sequence::kWholeScreenScrolls;
  bytes += sequence::kRestoreCursor;
  bytes += resets();
  return bytes;
}

// The scroll region goes before the cursor: setting it homes the cursor.
std::string TerminalModes::restore(std::string_view before, int row, int column) const {
  std::string bytes(before);
  bytes += sequence::kWholeScreenScrolls;
  bytes += sequence::cursorPosition(row, column);
  bytes += resets();
  return bytes;
}

int TerminalModes::replyWaitMs(long long nowMs) const {
  if (askedAtMs_ < 0 || replies_.allAnswered()) return 0;
  long long left = askedAtMs_ + kReplyWaitMs - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

LastPicture lastPicture(const Screen& screen, TerminalRenderer& renderer) {
  Screen left = screen;
  if (left.keyRowShown()) left.blank(kRows, kRows);
  return {renderer.shownCursor(screen), renderer.lastRowDrawn(left)};
}

}  // namespace torvex
