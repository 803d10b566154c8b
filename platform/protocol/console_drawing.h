// The screen drawn with escape sequences on a Windows console that
// interprets them: the portable renderer in the Windows console's dialect
// (only sequences Microsoft documents, platform/protocol/console_sequences.h),
// the bytes that give the console back at an ending, and those a crash
// writes. torvex.exe's escape-sequence painter writes them to the console;
// everything else about them is here, so that a test on any system plays
// them into a terminal.
// The console's own modes stand in for what it is not sent: its wrap at the
// end of line (delayed at the last column, or off) for DECAWM, its key
// events for the keypad modes.
#pragma once

#include <string>

#include "console/byte_sink.h"
#include "console/screen.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"

namespace torvex {

class ConsoleDrawing {
 public:
  // `display` receives the bytes of each present and redraw.
  explicit ConsoleDrawing(ByteSink& display);

  // The console window's size in cells; the next present draws it whole.
  void resize(int rows, int columns) { renderer_.resize(rows, columns); }
  // Brings the console up to date with the screen (cells, cursor, bells)
  // and makes the screen forget its recorded changes.
  void present(Screen& screen) { renderer_.present(screen); }
  // Draws the whole picture again.
  void redrawAll(Screen& screen) { renderer_.redrawAll(screen); }
  // The bytes an ending writes: the picture as it stands without the
  // function-key row, in the console's own colours, the cursor where the
  // screen's is shown, the scroll region whole, the cursor's shape and
  // visibility given back.
  std::string ending(const Screen& screen) const;
  // What a crash writes: the scroll region whole, the cursor where it is,
  // the shape, visibility and attributes given back.
  std::string crashBytes() const { return modes_.crashRestore(); }

 private:
  TerminalRenderer renderer_;
  TerminalModes modes_{sequence::Dialect::windowsConsole};
};

}  // namespace torvex
