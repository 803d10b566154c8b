// Which painter draws, and the escape-sequence painter as torvex.exe builds it (SequencePainter on a
// HandleSink for a console), writing into a pipe; the bytes read back from
// the pipe are played into the strict small terminal of the fuzz targets,
// set up as torvex sets up a Windows console (the wrap delayed at the last
// column, or none at the end of line). On the keys of the Wine sessions,
// with the whole program in process: after every present the terminal shows
// the screen; the ending leaves the last picture in the console's own
// colours with the cursor, its shape and the scroll region given back; the
// crash bytes give them back at any step; every byte is one the console
// documents.
#include "platform/windows/painter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console_play.h"
#include "e2e/windows_sessions.h"
#include "fuzz/vt_screen.h"
#include "platform/protocol/console_sequences.h"
#include "platform/protocol/cp437.h"
#include "platform/windows/handle_sink.h"
#include "windows/fake_console.h"

namespace torvex {
namespace {

using e2e::Scenario;

enum class Wrap { delayed, off };

// The code point each code is shown as, decoded by the small terminal.
char32_t shownPoint(std::uint8_t code) {
  static const std::array<char32_t, 256> points = [] {
    std::array<char32_t, 256> all{};
    for (int c = 0; c < 256; ++c) {
      fuzzing::VtScreen decoder(1, 1);
      decoder.autowrap = false;
      decoder.play(c == 0 ? std::string_view(" ") : cp437Glyph(static_cast<std::uint8_t>(c)));
      all[c] = decoder.at(0, 0);
    }
    return all;
  }();
  return points[code];
}

class PipedPainter : public testing::PlayedPainter {
 public:
  explicit PipedPainter(Wrap wrap) {
    opened = CreatePipe(&reader_, &writer_, nullptr, 1 << 20);
    sink_.emplace(writer_, HandleSink::Device::console);
    painter_.emplace(*sink_);
    SystemConsole system;
    painter_->resize(windowSize(system, writer_));  // a pipe says nothing: 25 x 80
    terminal.delayedWrap = wrap == Wrap::delayed;
    terminal.autowrap = wrap == Wrap::delayed;
  }
  ~PipedPainter() override {
    if (opened) {
      CloseHandle(reader_);
      CloseHandle(writer_);
    }
  }

  void present(Screen& screen) override {
    painter_->present(screen);
    painter_->flush();
    readBack();
    if (problems.empty() && !crashed) problems = presentProblems(screen);
  }
  void redrawAll(Screen& screen) override {
    painter_->redrawAll(screen);
    painter_->flush();
    readBack();
  }
  void end(const Screen& screen) override {
    if (crashed) return;
    painter_->end(screen);
    readBack();
  }
  void crash() {
    writeAll(writer_, painter_->crashBytes());
    readBack();
    crashed = true;
  }

  // Empty when the terminal shows the screen as a present leaves it.
  std::string presentProblems(const Screen& screen) const {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (terminal.at(row - 1, column - 1) != shownPoint(screen.cell(row, column).code) ||
            terminal.inOwnColours(row - 1, column - 1)) {
          return "cell " + std::to_string(row) + "," + std::to_string(column);
        }
      }
    }
    if (terminal.cursorVisible != screen.cursorVisible()) return "the cursor's visibility";
    if (!screen.cursorVisible()) return {};
    if (terminal.row() != screen.cursorRow() - 1 || terminal.column() != std::min(screen.cursorColumn(), kColumns) - 1)
      return "the cursor's position";
    if (terminal.shape != (screen.cursorShape() == CursorShape::insert ? 2 : 4)) return "the cursor's shape";
    return {};
  }

  // Empty when the console is given back: the cursor shown in its own
  // shape, the text attributes reset, the whole screen scrolling.
  std::string givenBackProblems() const {
    if (!terminal.cursorVisible) return "the cursor is hidden";
    if (terminal.shape != 0) return "the cursor keeps torvex's shape";
    if (!terminal.ownColours) return "the attributes are torvex's";
    if (terminal.scrollTop() != 0 || terminal.scrollBottom() != kRows - 1) return "the scroll region";
    return {};
  }

  bool opened = false;
  bool crashed = false;
  bool played = true;  // every byte read back was one the terminal takes
  std::string problems;
  std::string written;
  fuzzing::VtScreen terminal{kRows, kColumns};

 private:
  void readBack() {
    DWORD available = 0;
    while (PeekNamedPipe(reader_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string bytes(available, '\0');
      DWORD got = 0;
      if (!ReadFile(reader_, bytes.data(), available, &got, nullptr)) return;
      bytes.resize(got);
      written += bytes;
      if (!terminal.play(bytes)) played = false;
    }
  }

  HANDLE reader_ = nullptr;
  HANDLE writer_ = nullptr;
  std::optional<HandleSink> sink_;
  std::optional<SequencePainter> painter_;
};

std::vector<std::string> keysOf(const Scenario& scenario) {
  std::vector<std::string> keys;
  for (const e2e::Step& step : scenario.steps) keys.push_back(step.keys);
  return keys;
}

// The last picture: the screen without the function-key row, every cell
// in the console's own colours, the cursor where the screen's is.
std::string lastPictureProblems(const fuzzing::VtScreen& terminal, const Screen& screen) {
  Screen left = screen;
  if (left.keyRowShown()) left.blank(kRows, kRows);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (terminal.at(row - 1, column - 1) != shownPoint(left.cell(row, column).code) ||
          !terminal.inOwnColours(row - 1, column - 1)) {
        return "cell " + std::to_string(row) + "," + std::to_string(column);
      }
    }
  }
  if (terminal.row() != screen.cursorRow() - 1 || terminal.column() != std::min(screen.cursorColumn(), kColumns) - 1)
    return "the cursor's position";
  return {};
}

// TORVEX_CONSOLE_PAINTER picks either painter on any console; otherwise the
// console decides (Wine's takes the sequences, as characters).
TEST(ChoosePainter, ByTheConsoleUnlessForced) {
  struct Case {
    std::string_view forced;
    bool takesSequences;
    bool asText;
    PainterKind painter;
  };
  constexpr PainterKind sequences = PainterKind::sequences, buffer = PainterKind::buffer;
  const Case cases[] = {
      {"", true, false, sequences},          {"", false, false, buffer},
      {"", true, true, buffer},              {"sequences", false, false, sequences},
      {"sequences", true, true, sequences},  {"buffer", true, false, buffer},
      {"Buffer", true, false, sequences},    {"vt", false, false, buffer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choosePainter(c.forced, c.takesSequences, c.asText), c.painter)
        << "[" << c.forced << "] " << c.takesSequences << c.asText;
  }
}

TEST(SequencePainter, WineSessionsThroughAPipe) {
  for (const Scenario& scenario : e2e::windowsSessions()) {
    for (Wrap wrap : {Wrap::delayed, Wrap::off}) {
      SCOPED_TRACE(std::string(scenario.name) + (wrap == Wrap::delayed ? ", wrap delayed" : ", no wrap"));
      PipedPainter painter(wrap);
      ASSERT_TRUE(painter.opened);
      Screen screen;
      std::size_t steps = 0;
      testing::playSteps(painter, screen, keysOf(scenario), [](std::size_t) {}, &steps);
      EXPECT_EQ(steps, scenario.steps.size() - (scenario.ends ? 1 : 0));
      EXPECT_TRUE(painter.played) << console_sequences::shown(painter.written);
      EXPECT_EQ(painter.problems, "");
      EXPECT_EQ(lastPictureProblems(painter.terminal, screen), "");
      EXPECT_EQ(painter.givenBackProblems(), "");
      EXPECT_EQ(console_sequences::undocumented(painter.written), std::vector<std::string>{});

      // A crash at the last wait: the picture stays, the cursor where it
      // stood, the console given back.
      PipedPainter crashing(wrap);
      Screen crashScreen;
      const std::size_t lastWait = steps - 1;
      bool crashed = false;
      testing::playSteps(crashing, crashScreen, keysOf(scenario), [&](std::size_t step) {
        if (step != lastWait) return;
        const int row = crashing.terminal.row();
        const int column = crashing.terminal.column();
        crashing.crash();
        crashed = true;
        EXPECT_EQ(crashing.terminal.row(), row);
        EXPECT_EQ(crashing.terminal.column(), column);
        EXPECT_EQ(crashing.givenBackProblems(), "");
      });
      EXPECT_TRUE(crashed);
      EXPECT_TRUE(crashing.played);
      EXPECT_EQ(crashing.problems, "");
      EXPECT_EQ(console_sequences::undocumented(crashing.written), std::vector<std::string>{});
    }
  }
}

// A console window of any size: the buffer painter shows the rows the
// escape sequences show (those played into a terminal of the window's
// size), the cursor among them, at 80x23 (a scroll bar's row taken), 57x15
// and 80x25, with the cursor near the top, on the prompt's row and on the
// last.
TEST(BufferPainter, ShowsTheRowsTheSequencesShowInAnyWindow) {
  struct Size {
    int rows;
    int columns;
  };
  constexpr SHORT kWindowTop = 40;  // the window scrolled down its buffer
  for (const Size size : {Size{23, 80}, Size{15, 57}, Size{25, 80}}) {
    for (const int cursorRow : {3, 22, 25}) {
      const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows) + ", cursor on row " +
                               std::to_string(cursorRow);
      Screen screen;
      for (int row = 1; row <= kRows; ++row) screen.putText(row, 1, "row " + std::to_string(row) + " of the screen");
      screen.setCursor(cursorRow, 6);
      screen.setCursorVisible(true);

      StringSink bytes;
      ConsoleDrawing drawing(bytes);
      drawing.resize(size.rows, size.columns);
      Screen drawn = screen;
      drawing.present(drawn);
      fuzzing::VtScreen terminal(size.rows, size.columns);
      terminal.delayedWrap = true;
      ASSERT_TRUE(terminal.play(bytes.text)) << name;

      windows_test::FakeConsole console;
      console.showWindow(kWindowTop, static_cast<SHORT>(size.rows), static_cast<SHORT>(size.columns));
      BufferPainter painter(console, windows_test::kOutput);
      painter.resize({size.rows, size.columns});
      painter.present(screen);

      for (int row = 1; row <= size.rows; ++row) {
        std::u16string shown;
        for (int column = 0; column < size.columns; ++column)
          shown.push_back(static_cast<char16_t>(terminal.at(row - 1, column)));
        EXPECT_TRUE(console.windowRow(row, size.columns) == shown) << name << ", row " << row;
      }
      EXPECT_EQ(console.buffer.dwCursorPosition.Y - kWindowTop, terminal.row()) << name;
      EXPECT_EQ(console.buffer.dwCursorPosition.X, terminal.column()) << name;
    }
  }
}

}  // namespace
}  // namespace torvex
