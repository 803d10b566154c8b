/*
 * Measures the console window, picks one of two ways to draw, and implements the one that writes
 * character cells straight into the console's buffer. Presenting draws the cells, places the
 * cursor and rings the bells before the screen forgets its changes; ending does the first two on a
 * copy without the key row. Cells and cursor take their offsets from shownPart with the same
 * key-row flag, so the cursor falls on its own cell. The stored size decides how much is drawn,
 * while the window's position is asked again at each step.
 */
#include "platform/windows/painter.h"

#include <algorithm>
#include <array>

#include "platform/protocol/cp437.h"
#include "platform/protocol/shown_part.h"
#include "platform/windows/console_modes.h"

namespace torvex {

ConsoleSize windowSize(ConsoleApi& console, HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console.getBufferInfo(output, info)) return {kRows, kColumns};
  // The window's edges are inclusive, hence the + 1: Top 100 and Bottom 124 make 25 rows.
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return {kRows, kColumns};
  return {rows, columns};
}

PainterKind choosePainter(std::string_view forced, bool takesSequences, bool takesSequencesAsText) {
  if (forced == "sequences") return PainterKind::sequences;
  if (forced == "buffer") return PainterKind::buffer;
  return takesSequences && !takesSequencesAsText ? PainterKind::sequences : PainterKind::buffer;
}

bool consoleTakesSequencesAsText() { return underWine(); }

namespace {

// The glyph of each PC code as one UTF-16 unit (every glyph of the PC set
// lies in the Basic Multilingual Plane).
const std::array<WCHAR, 256>& glyphs() {
  static const std::array<WCHAR, 256> table = [] {
    std::array<WCHAR, 256> units{};
    for (int code = 0; code < 256; ++code) {
      const std::string_view glyph = cp437Glyph(static_cast<std::uint8_t>(code));
      // Stays a space when the glyph is empty, since the conversion then writes nothing.
      WCHAR unit = L' ';
      MultiByteToWideChar(CP_UTF8, 0, glyph.data(), static_cast<int>(glyph.size()), &unit, 1);
      units[code] = unit;
    }
    return units;
  }();
  return table;
}

// The console's cursor sizes (percent of the cell) for the two shapes.
constexpr DWORD kNormalCursorSize = 25;
constexpr DWORD kInsertCursorSize = 100;

}  // namespace

void BufferPainter::draw(const Screen& screen, bool withKeyRow) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_.getBufferInfo(output_, info)) return;
  // The cell array holds kRows by kColumns at most, so a larger window is filled only from its top
  // left corner.
  const int rows = std::min(kRows, size_.rows);
  const int columns = std::min(kColumns, size_.columns);
  if (rows <= 0 || columns <= 0) return;
  const ShownPart part = shownPart(size_.rows, size_.columns, screen.cursor(), withKeyRow);
  std::array<CHAR_INFO, kRows * kColumns> cells{};
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      // Rows are packed at the width drawn, not at kColumns, to match the size passed to
      // writeCells: at 40 columns, row 2 column 1 is cells[40].
      CHAR_INFO& cell = cells[(r - 1) * columns + (c - 1)];
      cell.Char.UnicodeChar = glyphs()[screen.cell(r + part.rowsAbove, c + part.columnsLeft).code];
      cell.Attributes = kTextAttribute;
    }
  }
  SMALL_RECT area{info.srWindow.Left, info.srWindow.Top, static_cast<SHORT>(info.srWindow.Left + columns - 1),
                  static_cast<SHORT>(info.srWindow.Top + rows - 1)};
  console_.writeCells(output_, cells.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, area);
}

void BufferPainter::placeCursor(const Screen& screen, bool withKeyRow) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_.getBufferInfo(output_, info)) return;
  // At least 1, because std::clamp needs a lower bound no greater than the upper one.
  const int rows = std::max(1, std::min(kRows, size_.rows));
  const int columns = std::max(1, std::min(kColumns, size_.columns));
  const ShownPart part = shownPart(size_.rows, size_.columns, screen.cursor(), withKeyRow);
  // With 5 rows hidden above, screen row 20 becomes window row 15; a cursor outside the shown part
  // goes to its nearest edge.
  const int row = std::clamp(screen.cursorRow() - part.rowsAbove, 1, rows);
  const int column = std::clamp(screen.cursorColumn() - part.columnsLeft, 1, columns);
  console_.setCursorPosition(output_, COORD{static_cast<SHORT>(info.srWindow.Left + column - 1),
                                            static_cast<SHORT>(info.srWindow.Top + row - 1)});
  const CONSOLE_CURSOR_INFO cursor{
      screen.cursorShape() == CursorShape::insert ? kInsertCursorSize : kNormalCursorSize,
      screen.cursorVisible() ? TRUE : FALSE};
  console_.setCursor(output_, cursor);
}

void BufferPainter::present(Screen& screen) {
  draw(screen, screen.keyRowShown());
  placeCursor(screen, screen.keyRowShown());
  for (unsigned i = 0; i < screen.bells(); ++i) console_.writeText(output_, "\a");
  screen.forgetChanges();
}

void BufferPainter::end(const Screen& screen) {
  // The caller's screen keeps its key row and cursor; only this copy is altered.
  Screen last = screen;
  if (last.keyRowShown()) last.blank(kRows, kRows);
  // The key row leaves the console at the end, and with it the part shown
  // that took it in.
  draw(last, false);
  last.setCursorVisible(true);
  last.setCursorShape(CursorShape::normal);
  placeCursor(last, false);
}

}  // namespace torvex
