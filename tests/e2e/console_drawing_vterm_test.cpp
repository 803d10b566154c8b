// torvex.exe's escape-sequence painter (the portable ConsoleDrawing) played
// into libvterm, on the keys of the sessions torvex.exe is played under
// Wine: the whole program in process, the painter driven as the console
// session drives it. After every present the terminal shows the screen cell
// for cell, grey on black, with its cursor; each step's screen is the Linux
// build's for the same keys; the ending leaves the last picture in the
// terminal's own colours and the terminal as it was, as do the crash bytes
// at any step; and every byte written is in the table of what the Windows
// console documents. Both ways a console may wrap are played: delayed at
// the last column (DISABLE_NEWLINE_AUTO_RETURN, as libvterm wraps) and no
// wrap at the end of line (the console's mode, not a byte torvex sends).
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>
#include <vector>

#include "console_play.h"
#include "platform/protocol/console_drawing.h"
#include "platform/protocol/console_sequences.h"
#include "platform/protocol/cp437.h"
#include "pty_session.h"
#include "session_screens.h"
#include "vterm_screen.h"
#include "windows_sessions.h"

namespace torvex::e2e {
namespace {

enum class Wrap { delayed, off };

struct Played : ByteSink {
  explicit Played(Wrap wrap) {
    if (wrap == Wrap::off) terminal.feed("\x1b[?7l");  // the console's mode
  }
  void write(std::string_view bytes) override {
    written.append(bytes);
    terminal.feed(bytes);
  }
  VtermScreen terminal{25, 80};
  std::string written;
};

// The screen's row as the terminal should show it.
std::string shownRow(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    std::uint8_t code = screen.cell(row, column).code;
    text += code == 0 ? std::string(" ") : std::string(cp437Glyph(code));
  }
  return text;
}

// Empty when the terminal shows the screen as a present leaves it.
std::string presentProblems(const VtermScreen& terminal, const Screen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    if (terminal.row(row) != shownRow(screen, row)) {
      return "row " + std::to_string(row) + " shows [" + terminal.row(row) + "], wanted [" +
             shownRow(screen, row) + "]";
    }
    for (int column = 1; column <= kColumns; ++column) {
      if (!terminal.greyOnBlack(row, column)) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + " is not grey on black";
      }
    }
  }
  if (terminal.cursorVisible() != screen.cursorVisible()) return "the cursor's visibility differs";
  if (!screen.cursorVisible()) return {};
  const TerminalCursor wanted{screen.cursorRow(), std::min(screen.cursorColumn(), kColumns)};
  if (terminal.cursor() != wanted) {
    return "cursor at " + std::to_string(terminal.cursor().row) + "," + std::to_string(terminal.cursor().column);
  }
  const int shape = screen.cursorShape() == CursorShape::insert ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                                : VTERM_PROP_CURSORSHAPE_UNDERLINE;
  if (terminal.cursorShape() != shape) return "the cursor's shape differs";
  return {};
}

// Empty when the terminal is given back: the cursor shown in the
// terminal's own shape, the attributes reset, the whole screen scrolling.
// Writes to the terminal to find out.
std::string givenBackProblems(VtermScreen& terminal) {
  if (!terminal.cursorVisible()) return "the cursor is hidden";
  // DECSCUSR 0: libvterm's own shape, the block.
  if (terminal.cursorShape() != VTERM_PROP_CURSORSHAPE_BLOCK) return "the cursor keeps torvex's shape";
  const std::string second = terminal.row(2);
  terminal.feed("\x1b[25;1H\nX");
  if (terminal.row(1) != second) return "the scroll region is not the whole screen";
  if (!terminal.terminalColours(25, 1)) return "the attributes are not reset";
  return {};
}

// Every cell in the terminal's own colours, the rows those of the screen
// without the function-key row, the cursor where the screen's is.
std::string lastPictureProblems(const VtermScreen& terminal, const Screen& screen) {
  Screen left = screen;
  if (left.keyRowShown()) left.blank(kRows, kRows);
  for (int row = 1; row <= kRows; ++row) {
    if (terminal.row(row) != shownRow(left, row)) return "row " + std::to_string(row) + ": " + terminal.row(row);
    for (int column = 1; column <= kColumns; ++column) {
      if (!terminal.terminalColours(row, column)) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + " is not in the terminal's colours";
      }
    }
  }
  const TerminalCursor wanted{screen.cursorRow(), std::min(screen.cursorColumn(), kColumns)};
  if (terminal.cursor() != wanted) return "the cursor is not where the screen's is";
  return {};
}

class DrawingPainter : public testing::PlayedPainter {
 public:
  explicit DrawingPainter(Played& played) : played_(played), drawing_(played) {}
  void present(Screen& screen) override {
    drawing_.present(screen);
    problems += presentProblems(played_.terminal, screen);
  }
  void redrawAll(Screen& screen) override { drawing_.redrawAll(screen); }
  void end(const Screen& screen) override {
    if (!crashed) played_.write(drawing_.ending(screen));
  }
  void crash() {
    played_.write(drawing_.crashBytes());
    crashed = true;
  }
  std::string problems;
  bool crashed = false;

 private:
  Played& played_;
  ConsoleDrawing drawing_;
};

std::vector<std::string> keysOf(const Scenario& scenario) {
  std::vector<std::string> keys;
  for (const Step& step : scenario.steps) keys.push_back(step.keys);
  return keys;
}

class ConsoleDrawingSessions : public ::testing::TestWithParam<Scenario> {};

TEST_P(ConsoleDrawingSessions, ScreensEndingAndCrashBytes) {
  const Scenario& scenario = GetParam();
  std::vector<std::string> linuxScreens;
  std::string missed;
  PtySession onLinux;
  ASSERT_TRUE(playOnLinux(onLinux, scenario, linuxScreens, missed)) << "Linux: no " << missed;

  for (Wrap wrap : {Wrap::delayed, Wrap::off}) {
    SCOPED_TRACE(wrap == Wrap::delayed ? "wrap delayed" : "no wrap");
    // The run to its ending.
    Played played(wrap);
    DrawingPainter painter(played);
    Screen screen;
    std::vector<std::string> screens;
    testing::playSteps(painter, screen, keysOf(scenario), [&](std::size_t) {
      screens.push_back(cells(played.terminal));
    });
    EXPECT_EQ(painter.problems, "");
    if (scenario.ends) screens.push_back(cells(played.terminal));
    ASSERT_EQ(screens.size(), linuxScreens.size());
    for (std::size_t i = 0; i < screens.size(); ++i) EXPECT_EQ(screens[i], linuxScreens[i]) << "step " << i;
    EXPECT_EQ(lastPictureProblems(played.terminal, screen), "");
    EXPECT_EQ(givenBackProblems(played.terminal), "");
    EXPECT_EQ(console_sequences::undocumented(played.written), std::vector<std::string>{});
    // The console's ED 2 pushes a page into its scroll-back: never sent.
    EXPECT_EQ(played.written.find("\x1b[2J"), std::string::npos);

    // A crash at each step's wait: the picture stays, the cursor where it
    // stood, the terminal given back.
    const std::size_t waits = scenario.steps.size() - (scenario.ends ? 1 : 0);
    for (std::size_t crashAt = 0; crashAt < waits; ++crashAt) {
      SCOPED_TRACE("crash at step " + std::to_string(crashAt));
      Played crashing(wrap);
      DrawingPainter crashPainter(crashing);
      Screen crashScreen;
      std::vector<std::string> before;
      testing::playSteps(crashPainter, crashScreen, keysOf(scenario), [&](std::size_t step) {
        if (step != crashAt) return;
        before = crashing.terminal.picture();
        const TerminalCursor cursor = crashing.terminal.cursor();
        crashPainter.crash();
        EXPECT_EQ(crashing.terminal.picture(), before);
        EXPECT_EQ(crashing.terminal.cursor(), cursor);
        EXPECT_EQ(givenBackProblems(crashing.terminal), "");
        EXPECT_EQ(console_sequences::undocumented(crashing.written), std::vector<std::string>{});
      });
      EXPECT_FALSE(before.empty()) << "no wait at that step";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WindowsSessions, ConsoleDrawingSessions, ::testing::ValuesIn(windowsSessions()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace torvex::e2e
