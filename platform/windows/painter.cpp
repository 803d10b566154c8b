#include "platform/windows/painter.h"

#include <algorithm>
#include <array>

#include "platform/protocol/cp437.h"
#include "platform/protocol/rows_shown.h"
#include "platform/windows/console_modes.h"

namespace torvex {

ConsoleSize windowSize(ConsoleApi& console, HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console.getBufferInfo(output, info)) return {kRows, kColumns};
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

void BufferPainter::draw(const Screen& screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_.getBufferInfo(output_, info)) return;
  const RowsShown shown = rowsShown(size_.rows, screen.cursorRow());
  const int columns = std::min(kColumns, size_.columns);
  if (columns <= 0) return;
  std::array<CHAR_INFO, kRows * kColumns> cells{};
  for (int r = 1; r <= shown.count; ++r) {
    for (int c = 1; c <= columns; ++c) {
      CHAR_INFO& cell = cells[(r - 1) * columns + (c - 1)];
      cell.Char.UnicodeChar = glyphs()[screen.cell(r + shown.above, c).code];
      cell.Attributes = kTextAttribute;
    }
  }
  SMALL_RECT area{info.srWindow.Left, info.srWindow.Top, static_cast<SHORT>(info.srWindow.Left + columns - 1),
                  static_cast<SHORT>(info.srWindow.Top + shown.count - 1)};
  console_.writeCells(output_, cells.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(shown.count)},
                      area);
}

void BufferPainter::placeCursor(const Screen& screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_.getBufferInfo(output_, info)) return;
  const RowsShown shown = rowsShown(size_.rows, screen.cursorRow());
  const int row = std::clamp(screen.cursorRow() - shown.above, 1, shown.count);
  const int column = std::clamp(screen.cursorColumn(), 1, std::min(kColumns, size_.columns));
  console_.setCursorPosition(output_, COORD{static_cast<SHORT>(info.srWindow.Left + column - 1),
                                            static_cast<SHORT>(info.srWindow.Top + row - 1)});
  const CONSOLE_CURSOR_INFO cursor{
      screen.cursorShape() == CursorShape::insert ? kInsertCursorSize : kNormalCursorSize,
      screen.cursorVisible() ? TRUE : FALSE};
  console_.setCursor(output_, cursor);
}

void BufferPainter::present(Screen& screen) {
  draw(screen);
  placeCursor(screen);
  for (unsigned i = 0; i < screen.bells(); ++i) console_.writeText(output_, "\a");
  screen.forgetChanges();
}

void BufferPainter::end(const Screen& screen) {
  Screen last = screen;
  if (last.keyRowShown()) last.blank(kRows, kRows);
  draw(last);
  last.setCursorVisible(true);
  last.setCursorShape(CursorShape::normal);
  placeCursor(last);
}

}  // namespace torvex
