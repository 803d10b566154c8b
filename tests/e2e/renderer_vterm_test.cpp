// The renderer's bytes played into libvterm: after every present the
// terminal's picture must be the screen's, cell for cell, with the cursor,
// its shape and the colours, across random edits, scrolls, clears and
// resizes.
#include <algorithm>
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/console.h"
#include "platform/protocol/cp437.h"
#include "platform/protocol/shown_part.h"
#include "platform/protocol/terminal_renderer.h"

namespace torvex {
namespace {

// A libvterm terminal as the renderer's byte sink. libvterm keeps pointers to this object and to
// callbacks_, so the object must stay where it was built.
class VtermDisplay : public ByteSink {
 public:
  VtermDisplay(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermDisplay::onTermProp;
    callbacks_.bell = &VtermDisplay::onBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // The reset comes after the callbacks are set, because it reports the cursor's visibility and
    // shape through them and so fills the fields below.
    vterm_screen_reset(screen_, 1);
  }
  ~VtermDisplay() override { vterm_free(vt_); }

  void write(std::string_view bytes) override {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // Rows and columns count from 1 here and from 0 in libvterm: cell(1, 1) reads position {0, 0}.
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  CursorPosition cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }

  bool cursorVisible = false;
  int cursorShape = 0;
  int bells = 0;

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermDisplay*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
    // A result of 0 would tell libvterm that the property was refused, and it would not store the
    // new value.
    return 1;
  }
  static int onBell(void* user) {
    ++static_cast<VtermDisplay*>(user)->bells;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

// The code point of a one-character UTF-8 text.
char32_t codePoint(std::string_view utf8) {
  // Takes one to three bytes, which covers code points up to U+FFFF. E2 96 91 gives 0x2000 | 0x580
  // | 0x11 = 0x2591. The cast to unsigned char keeps bytes above 127 from turning negative.
  auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return byte(0);
  if (utf8.size() == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}

// What a screen code must look like on the terminal: 0 is a blank, 32 to 126 stand for themselves,
// and the rest, control codes included, go through the glyph table.
char32_t shownCodePoint(std::uint8_t code) {
  if (code == 0) return U' ';
  if (code >= 32 && code <= 126) return code;
  return codePoint(cp437Glyph(code));
}

// Compares the whole terminal with the screen; returns the first difference.
// `part` is the part of the screen the terminal shows.
std::string differences(const Screen& screen, const VtermDisplay& display, int rows, int columns,
                        ShownPart part) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      VTermScreenCell cell = display.cell(row, column);
      // libvterm gives 0 for a cell never written or erased, which looks the same as a blank.
      char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      // With rowsAbove at 1, row 1 of the terminal is compared with row 2 of the screen. Cells
      // past the screen's last row or column must be blank.
      int shownRow = row + part.rowsAbove;
      int shownColumn = column + part.columnsLeft;
      char32_t wanted = shownRow <= kRows && shownColumn <= kColumns
                            ? shownCodePoint(screen.cell(shownRow, shownColumn).code)
                            : U' ';
      if (shown != wanted) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + " shows " +
               std::to_string(shown) + ", wanted " + std::to_string(wanted);
      }
      // A glyph two columns wide would push the rest of the row out of place.
      if (cell.width != 1) return "cell " + std::to_string(row) + "," + std::to_string(column) + " is wide";
      bool grey = VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 7;
      bool black = VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0;
      // Colours are checked only within the first kRows rows and kColumns columns; a larger
      // terminal's margin has to be blank but may have other colours.
      if (row <= kRows && column <= kColumns && (!grey || !black)) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + " is not grey on black";
      }
    }
  }
  return {};
}

// Ties a screen, the console that edits it, the renderer and the terminal together. Tests edit
// through console or screen and then call check.
struct Scene {
  Scene(int rows, int columns)
      : rows(rows), columns(columns), display(rows, columns), renderer(display, rows, columns),
        console(screen, display, Console::Mode::screen) {}

  void resize(int newRows, int newColumns) {
    rows = newRows;
    columns = newColumns;
    // The terminal and the renderer must change size together, or the renderer would draw for a
    // size the terminal does not have.
    display.resize(rows, columns);
    renderer.resize(rows, columns);
  }

  // Presents once and compares text, colours, bell and cursor. A failed ASSERT leaves only this
  // function, so a caller that loops has to look for the failure itself.
  void check(const std::string& step) {
    // The bell counts and the shown part are taken before present, so that the expectation rests
    // on the state about to be drawn.
    unsigned bells = screen.bells();
    int bellsBefore = display.bells;
    ShownPart part = shownPart(rows, columns, screen.cursor(), screen.keyRowShown());
    renderer.present(screen);
    ASSERT_EQ(differences(screen, display, rows, columns, part), "") << step;
    ASSERT_EQ(display.bells - bellsBefore, bells > 0 ? 1 : 0) << step;  // however many rang
    ASSERT_EQ(display.cursorVisible, screen.cursorVisible()) << step;
    // A hidden cursor has no place or shape to see, so neither is compared.
    if (!screen.cursorVisible()) return;
    ASSERT_EQ(display.cursor(), renderer.shownCursor(screen)) << step;
    int shape = screen.cursorShape() == CursorShape::insert ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                          : VTERM_PROP_CURSORSHAPE_UNDERLINE;
    ASSERT_EQ(display.cursorShape, shape) << step;
  }

  int rows;
  int columns;
  // Members are built in this order: screen and display must come before the renderer and the
  // console constructed from them.
  Screen screen;
  VtermDisplay display;
  TerminalRenderer renderer;
  Console console;
};

TEST(RendererVtermTest, ResultsPageAndTypedAnswer) {
  Scene scene(25, 80);
  Console& console = scene.console;
  console.clearScreen();
  for (int line = 0; line < 23; ++line) {
    console.printLine(std::string(line % 7, ' ') + "Result line " + std::to_string(line) + " = 1.234");
  }
  console.printLine("");
  console.printText("Do you want to calculate another loop (Y for yes)");
  console.writeText("? ");
  console.showCursor(CursorShape::normal);
  scene.check("results page");
  console.hideCursor();
  console.writeChar('y');
  // Shows the cursor again with another shape and after another character, so one present has to
  // bring over both changes.
  console.showCursor(CursorShape::insert);
  scene.check("answer");
  console.hideCursor();
  console.endLine();
  console.clearScreen();
  scene.check("cleared");
}

TEST(RendererVtermTest, RandomEditsScrollsClearsAndResizes) {
  // Sizes larger than, equal to and smaller than the starting one, down to a single cell. The
  // pick(0, 8) below must match the number of entries.
  const int sizes[][2] = {{25, 80}, {24, 80}, {30, 100}, {20, 60}, {25, 79}, {3, 10}, {1, 1}, {15, 58}, {10, 40}};
  // The fixed seed makes the same build repeat the same steps, so the step number in a failure can
  // be replayed.
  std::mt19937 random(20240613);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Scene scene(25, 80);
  Screen& screen = scene.screen;
  Console& console = scene.console;
  for (int step = 0; step < 3000; ++step) {
    switch (pick(0, 12)) {
      case 0: case 1: case 2:
        screen.put(pick(1, kRows), pick(1, kColumns), static_cast<std::uint8_t>(pick(0, 255)));
        break;
      case 3: case 4:
        console.printLine(std::string(pick(0, 100), static_cast<char>(pick(32, 126))));
        break;
      case 5:
        console.writeChar(static_cast<unsigned char>(pick(0, 255)));
        break;
      case 6: {
        int top = pick(1, kRows);
        // The bottom row is picked from top onwards, so the range is never empty or reversed.
        screen.scrollUp(top, pick(top, kRows));
        break;
      }
      case 7: {
        int top = pick(1, kRows);
        screen.blank(top, pick(top, kRows));
        break;
      }
      case 8:
        if (pick(0, 3) == 0) console.clearScreen(); else console.toggleKeyRow();
        break;
      case 9:
        console.writeReport("\r\n");
        break;
      case 10: {
        int row = pick(1, kRows);
        // Includes the column one past the last, where a cursor can stand behind a full row.
        int column = pick(1, kColumns + 1);
        screen.setCursor(row, column);
        screen.setCursorVisible(pick(0, 1));
        screen.setCursorShape(pick(0, 1) ? CursorShape::insert : CursorShape::normal);
        break;
      }
      case 11:
        screen.ringBell();
        break;
      case 12:
        // One step in 130 resizes (1 in 13 times 1 in 10), about 23 times in the whole run, which
        // leaves many edits at each size.
        if (pick(0, 9) == 0) {
          const int* size = sizes[pick(0, 8)];
          scene.resize(size[0], size[1]);
        }
        break;
    }
    // A cursor below the last row is brought back to it, keeping its column, before the next check
    // or edit.
    if (screen.cursorRow() > kRows) screen.setCursor(kRows, screen.cursorColumn());
    // Only about one step in four is presented, so several edits pile up and the renderer has to
    // bring them over together.
    if (pick(0, 3) == 0) {
      scene.check("step " + std::to_string(step));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(RendererVtermTest, RedrawAllAfterTheTerminalWasOverwritten) {
  Scene scene(25, 80);
  scene.console.printLine("kept");
  scene.console.showCursor(CursorShape::normal);
  scene.check("first");
  // Written past the renderer, which cannot know of it: the picture is erased, foreign text put at
  // row 5, column 5, and the cursor hidden.
  scene.display.write("\x1b[2J\x1b[5;5Hshell output\x1b[?25l");
  scene.renderer.redrawAll(scene.screen);
  scene.check("redrawn");
}


// On a 24-row terminal the report's rows below the text area still show:
// the picture moves up with them.
TEST(RendererVtermTest, ReportBelowTheRowsOfASmallTerminalScrollsIntoView) {
  Scene scene(24, 80);
  Console& console = scene.console;
  console.clearScreen();
  for (int line = 1; line <= 23; ++line) console.printLine("line " + std::to_string(line));
  console.writeText("? ab");
  scene.check("question");
  console.writeReport("*Break*\r\nHit any key to return to system");
  // Presents directly instead of through check, so that the places below are fixed numbers and not
  // worked out by shownPart.
  scene.renderer.present(scene.screen);
  EXPECT_EQ(scene.display.cell(23, 1).chars[0], U'?');
  EXPECT_EQ(scene.display.cell(24, 1).chars[0], U'H');
  EXPECT_EQ(scene.display.cell(1, 6).chars[0], U'2');  // "line 2": line 1 left the terminal
  // "Hit any key to return to system" has 31 characters, so the cursor stands in column 32 of the
  // last row.
  EXPECT_EQ(scene.renderer.shownCursor(scene.screen), (CursorPosition{24, 32}));
}

}  // namespace
}  // namespace torvex
