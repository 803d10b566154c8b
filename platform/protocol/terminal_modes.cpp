#include "platform/protocol/terminal_modes.h"

#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/terminal_renderer.h"

namespace torvex {

std::string TerminalModes::modeResets(bool cursorColourSet) const {
  std::string bytes;
  for (const sequence::Setting& mode : sequence::kModes) {
    if (!sequence::takes(dialect_, mode)) continue;
    if (mode.answer == sequence::Answer::cursorColour && !cursorColourSet) continue;
    bytes += replies_.reset(mode);
  }
  return bytes;
}

// The scroll region goes before the picture and the cursor: setting it homes
// the cursor. The picture resets the attributes itself.
std::string TerminalModes::restore(std::string_view before, int row, int column,
                                   bool cursorColourSet) const {
  std::string bytes(sequence::kWholeScreenScrolls);
  bytes += before;
  bytes += sequence::cursorPosition(row, column);
  bytes += modeResets(cursorColourSet);
  if (before.empty()) bytes += sequence::kTextAttributes.reset;
  return bytes;
}

// Before the first picture the cursor is saved around the reset of the
// scroll region, which homes it.
std::string TerminalModes::crashRestore(const LastPicture& last) const {
  if (!last.before.empty()) {
    std::string bytes = restore(last);
    if (bytes.size() <= kMostCrashBytes) return bytes;
  }
  std::string bytes(sequence::kSaveCursor);
  bytes += sequence::kWholeScreenScrolls;
  bytes += sequence::kRestoreCursor;
  bytes += modeResets(last.cursorColourSet);
  bytes += sequence::kTextAttributes.reset;
  return bytes;
}

LastPicture lastPicture(const Screen& screen, const TerminalRenderer& renderer) {
  Screen left = screen;
  if (left.keyRowShown()) left.blank(kRows, kRows);
  return {renderer.shownCursor(screen, renderer.partWithoutKeyRow(screen)), renderer.pictureInOwnColours(left),
          renderer.cursorColourSet()};
}

}  // namespace torvex
