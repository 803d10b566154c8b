// Screen changes driven by the input, presented now and then, with a resize
// among them, and from some point on a terminal without back-colour erase,
// or without it for scrolls alone, or one that takes no SU. After every present the small terminal
// that played the renderer's bytes must show the screen cell for cell, and
// blanks beyond it, with the cursor where the screen has it; no byte the
// renderer sends may be one it must not send.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "platform/protocol/cp437.h"
#include "platform/protocol/shown_part.h"
#include "platform/protocol/terminal_renderer.h"
#include "vt_screen.h"

namespace {

using namespace torvex;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  int next(int limit) { return more() ? data[at++] % limit : 0; }
};

// The code point each code shows as, decoded once from its glyph by the
// same small terminal.
char32_t decodedGlyph(std::uint8_t code) {
  if (code >= 32 && code <= 126) return code;
  fuzzing::VtScreen decoder(1, 1);
  decoder.play("\x1b[?7l");
  if (!decoder.play(cp437Glyph(code))) std::abort();
  return decoder.at(0, 0);
}

char32_t shownPoint(std::uint8_t code) {
  static const std::array<char32_t, 256> points = [] {
    std::array<char32_t, 256> all{};
    for (int code = 0; code < 256; ++code) all[code] = decodedGlyph(static_cast<std::uint8_t>(code));
    return all;
  }();
  return points[code];
}

struct Player : ByteSink {
  void write(std::string_view bytes) override {
    if (!terminal.play(bytes)) std::abort();
  }
  fuzzing::VtScreen terminal{kRows, kColumns};
};

void check(const Screen& screen, const TerminalRenderer& renderer, const fuzzing::VtScreen& terminal,
           int rows, int columns) {
  // The part shown follows the cursor on a smaller terminal.
  ShownPart part = shownPart(rows, columns, screen.cursor(), screen.keyRowShown());
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      int screenRow = row + part.rowsAbove, screenColumn = column + part.columnsLeft;
      bool modelled = screenRow <= kRows && screenColumn <= kColumns;
      char32_t wanted = modelled ? shownPoint(screen.cell(screenRow, screenColumn).code) : U' ';
      char32_t shown = terminal.at(row - 1, column - 1);
      if (shown != wanted) std::abort();
    }
  }
  if (terminal.cursorVisible != screen.cursorVisible()) std::abort();
  if (!screen.cursorVisible()) return;
  CursorPosition shown = renderer.shownCursor(screen);
  if (terminal.row() != shown.row - 1 || terminal.column() != shown.column - 1) std::abort();
  if (terminal.shape != (screen.cursorShape() == CursorShape::insert ? 2 : 4)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int sizes[][2] = {{25, 80}, {24, 80}, {30, 100}, {20, 60}, {25, 79}, {2, 3}, {15, 58}, {10, 40}};
  Input in{data, size};
  Player player;
  Screen screen;
  Console console(screen, player, Console::Mode::screen);
  int rows = kRows, columns = kColumns;
  TerminalRenderer renderer(player, rows, columns);
  while (in.more()) {
    switch (in.next(12)) {
      case 0: {
        int row = 1 + in.next(kRows), column = 1 + in.next(kColumns);
        screen.put(row, column, static_cast<std::uint8_t>(in.next(256)));
        break;
      }
      case 1: console.printLine(std::string(in.next(100), static_cast<char>(32 + in.next(95)))); break;
      case 2: console.writeChar(static_cast<unsigned char>(in.next(256))); break;
      case 3: {
        int top = 1 + in.next(kRows);
        screen.scrollUp(top, top + in.next(kRows - top + 1));
        break;
      }
      case 4: {
        int top = 1 + in.next(kRows);
        screen.blank(top, top + in.next(kRows - top + 1));
        break;
      }
      case 5: if (in.next(2)) console.clearScreen(); else console.toggleKeyRow(); break;
      case 6: console.writeReport("\r\n"); break;
      case 7: {
        int row = 1 + in.next(kRows);
        int column = 1 + in.next(kColumns + 1);
        screen.setCursor(row, column);
        screen.setCursorVisible(in.next(2));
        screen.setCursorShape(in.next(2) ? CursorShape::insert : CursorShape::normal);
        break;
      }
      case 8: screen.ringBell(); break;
      case 9: {
        const int* next = sizes[in.next(8)];
        rows = next[0];
        columns = next[1];
        player.terminal.resize(rows, columns);
        renderer.resize(rows, columns);
        break;
      }
      case 11:  // GNU screen or kitty found, or a terminal that takes no SU
        if (in.next(3) == 2) {
          player.terminal.refusesScrollUp = true;
          renderer.takeScrollUp(false);
          break;
        }
        if (!player.terminal.backColourErase || !player.terminal.scrollsInBackColour) break;
        if (in.next(2)) {
          player.terminal.backColourErase = false;
          renderer.paintBlanks();
        } else {
          player.terminal.scrollsInBackColour = false;
          renderer.paintScrolledRows();
          if (renderer.scrolledPictureShown()) renderer.redrawAll(screen);
        }
        break;
      case 10: {
        unsigned bells = screen.bells();
        int before = player.terminal.bells;
        renderer.present(screen);
        // However many rang since the last present, one sounds.
        if (player.terminal.bells - before != (bells > 0 ? 1 : 0)) std::abort();
        check(screen, renderer, player.terminal, rows, columns);
        break;
      }
    }
  }
  renderer.present(screen);
  check(screen, renderer, player.terminal, rows, columns);
  return 0;
}
