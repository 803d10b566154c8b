#include "platform/protocol/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "console/console.h"
#include "fuzz/vt_screen.h"
#include "platform/protocol/cp437.h"
#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/terminal_modes.h"

namespace torvex {
namespace {

// A renderer with its first present behind it, so that each test sees only
// the bytes of the change it makes.
struct Rendered {
  explicit Rendered(int rows = kRows, int columns = kColumns) : renderer(out, rows, columns) {
    renderer.present(screen);
    out.text.clear();
  }
  std::string present() {
    renderer.present(screen);
    std::string bytes;
    std::swap(bytes, out.text);
    return bytes;
  }
  void showCursorAt(int row, int column, CursorShape shape = CursorShape::normal) {
    screen.setCursor(row, column);
    screen.setCursorVisible(true);
    screen.setCursorShape(shape);
  }
  void put(int row, int column, std::string_view text) {
    for (char c : text) screen.put(row, column++, static_cast<std::uint8_t>(c));
  }

  Screen screen;
  StringSink out;
  TerminalRenderer renderer;
};

bool onlyAllowedControls(const std::string& bytes) {
  for (unsigned char byte : bytes) {
    if (byte < 32 && byte != 27 && byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a') {
      return false;
    }
  }
  return true;
}

TEST(TerminalRendererTest, FirstPresentSetsTheModesAndClears) {
  Screen screen;
  StringSink out;
  TerminalRenderer renderer(out);
  renderer.present(screen);
  EXPECT_EQ(out.text,
            "\x1b[0;37;40m\x1b[?7l\x1b[?1h\x1b=\x1b]12;#aaaaaa\a\x1b[?25l\x1b[1;24r\x1b[2J");
}

// The Linux console gets neither keypad transmit mode nor a cursor colour.
TEST(TerminalRendererTest, LinuxConsoleKeepsItsKeypadAndCursorColour) {
  Screen screen;
  StringSink out;
  TerminalRenderer renderer(out);
  renderer.useDialect(sequence::Dialect::linuxConsole);
  renderer.present(screen);
  EXPECT_EQ(out.text, "\x1b[0;37;40m\x1b[?7l\x1b[?25l\x1b[1;24r\x1b[2J");
}

TEST(TerminalRendererTest, NothingChangedWritesNothing) {
  Rendered r;
  r.showCursorAt(3, 7);
  r.present();
  EXPECT_EQ(r.present(), "");
}

TEST(TerminalRendererTest, TypingACharacterAtTheCursorIsOneByte) {
  Rendered r;
  r.put(5, 1, "Enter frequency in MHz. ? ");
  r.showCursorAt(5, 27);
  r.present();
  for (char c : std::string("14.2")) {
    CursorPosition at = r.screen.cursor();
    r.put(at.row, at.column, std::string(1, c));
    r.screen.setCursor(at.row, at.column + 1);
    EXPECT_EQ(r.present(), std::string(1, c));
  }
}

TEST(TerminalRendererTest, CursorMovesTakeTheShortestWay) {
  struct Case {
    int fromRow, fromColumn, toRow, toColumn;
    std::string bytes;
  };
  const Case cases[] = {
      {5, 10, 5, 8, "\b\b"},
      {5, 10, 5, 4, "\rabc"},
      {5, 30, 5, 20, "\x1b[10D"},
      {5, 10, 5, 1, "\r"},
      {5, 10, 5, 13, "jkl"},       // the cells passed over written again
      {5, 10, 5, 40, "\x1b[30C"},
      {5, 10, 6, 10, "\x1b[B"},
      {5, 10, 4, 10, "\x1b[A"},
      {5, 10, 6, 1, "\x1b" "E"},
      {5, 30, 6, 3, "\x1b" "Eab"},
      {24, 10, 25, 1, "\x1b[25H"},  // out of the scroll region: neither CUD nor NEL
      {5, 10, 20, 30, "\x1b[20;30H"},
      {5, 10, 1, 1, "\x1b[H"},
  };
  for (const Case& c : cases) {
    Rendered r;
    for (int row = 1; row <= kTextRows; ++row) r.put(row, 1, "abcdefghijklmnopqrstuvwxyz");
    r.showCursorAt(c.fromRow, c.fromColumn);
    r.present();
    r.showCursorAt(c.toRow, c.toColumn);
    EXPECT_EQ(r.present(), c.bytes) << c.toRow << "," << c.toColumn;
  }
}

TEST(TerminalRendererTest, ScrollOfTheTextAreaIsOneRegionScroll) {
  Rendered r;
  Console console(r.screen, r.out, Console::Mode::screen);
  for (int line = 0; line < 23; ++line) console.printLine("line " + std::to_string(line));
  r.showCursorAt(24, 1);
  r.present();

  console.printLine("");  // a line end on row 24
  r.showCursorAt(24, 1);
  EXPECT_EQ(r.present(), "\x1b" "D");

  r.showCursorAt(3, 3);
  r.present();
  r.screen.scrollUp(1, kTextRows);
  r.screen.scrollUp(1, kTextRows);
  r.screen.scrollUp(1, kTextRows);
  EXPECT_EQ(r.present(), "\x1b[3S");
}

// Where SU may not be sent, a scroll is IND from the region's bottom row or
// DL from its top, whichever takes fewer bytes with the move there.
TEST(TerminalRendererTest, WithoutScrollUpAScrollIsIndexOrDeleteLines) {
  struct Case {
    int cursorRow, cursorColumn, rows;
    std::string bytes;
  };
  const Case cases[] = {
      {24, 1, 1, "\x1b" "D"},
      {24, 5, 3, "\x1b" "D\x1b" "D\x1b" "D"},
      {24, 1, 10, "\x1b[H\x1b[10M"},
      {3, 3, 3, "\x1b[H\x1b[3M"},
      {1, 1, 2, "\x1b[2M"},
      {23, 7, 2, "\x1b[B\x1b" "D\x1b" "D"},
  };
  for (const Case& c : cases) {
    Rendered r;
    r.renderer.takeScrollUp(false);
    for (int row = 1; row <= kTextRows; ++row) r.put(row, 1, "row " + std::to_string(row));
    r.showCursorAt(c.cursorRow, c.cursorColumn);
    r.present();
    for (int i = 0; i < c.rows; ++i) r.screen.scrollUp(1, kTextRows);
    EXPECT_EQ(r.present().substr(0, c.bytes.size()), c.bytes) << c.cursorRow << " " << c.rows;
  }
}

// The scrolls of each dialect: the text area, the whole screen and a band
// between, by 1, 2, 3 and many rows, from a cursor at the band's bottom, at
// its top and elsewhere. Each dialect is sent only the scrolls it takes, and
// a strict terminal (which refuses SU where it is not to be sent) shows the
// screen after them.
TEST(TerminalRendererTest, ScrollsOfEachDialect) {
  struct Dialect {
    const char* name;
    sequence::Dialect dialect;
    bool scrollUpTaken;
    std::vector<std::string> scrolls;  // the scroll sequences it may be sent
  };
  const Dialect dialects[] = {
      {"a terminal known to take SU", sequence::Dialect::xterm, true, {"CSI S", "ESC D"}},
      {"a terminal not known to", sequence::Dialect::xterm, false, {"ESC D", "CSI M"}},
      {"the Linux console", sequence::Dialect::linuxConsole, true, {"ESC D", "CSI M"}},
      {"the Windows console", sequence::Dialect::windowsConsole, true, {"CSI S"}},
  };
  struct Band {
    int top, bottom;
  };
  const Band bands[] = {{1, kTextRows}, {1, kRows}, {5, 20}};
  // The sequences that scroll, or step a row down, among the bytes.
  auto scrollsIn = [](const std::string& bytes) {
    std::vector<std::string> found;
    for (std::size_t i = 0; (i = bytes.find('\x1b', i)) != std::string::npos && i + 1 < bytes.size(); ++i) {
      if (bytes[i + 1] != '[') {
        if (bytes[i + 1] == 'D' || bytes[i + 1] == 'E') found.push_back(std::string("ESC ") + bytes[i + 1]);
        continue;
      }
      std::size_t end = bytes.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end != std::string::npos && (bytes[end] == 'S' || bytes[end] == 'M'))
        found.push_back(std::string("CSI ") + bytes[end]);
    }
    return found;
  };
  for (const Dialect& d : dialects) {
    for (const Band& band : bands) {
      for (int count : {1, 2, 3, 10}) {
        for (int cursorRow : {band.bottom, band.top, 12}) {
          std::string label = std::string(d.name) + ": rows " + std::to_string(band.top) + "-" +
                              std::to_string(band.bottom) + " by " + std::to_string(count) +
                              ", cursor on row " + std::to_string(cursorRow);
          struct Player : ByteSink {
            void write(std::string_view bytes) override {
              text += bytes;
              ok = ok && terminal.play(bytes);
            }
            fuzzing::VtScreen terminal{kRows, kColumns};
            std::string text;
            bool ok = true;
          } out;
          out.terminal.refusesScrollUp = d.scrollUpTaken == false ||
                                         d.dialect == sequence::Dialect::linuxConsole;
          out.terminal.delayedWrap = d.dialect == sequence::Dialect::windowsConsole;
          Screen screen;
          TerminalRenderer renderer(out);
          renderer.useDialect(d.dialect);
          renderer.takeScrollUp(d.scrollUpTaken);
          for (int row = 1; row <= kRows; ++row) {
            std::string text = "row " + std::to_string(row) + " of the picture";
            for (std::size_t i = 0; i < text.size(); ++i)
              screen.put(row, static_cast<int>(i) + 1, static_cast<std::uint8_t>(text[i]));
          }
          screen.setCursor(cursorRow, 9);
          screen.setCursorVisible(true);
          renderer.present(screen);
          out.text.clear();
          for (int i = 0; i < count; ++i) screen.scrollUp(band.top, band.bottom);
          screen.setCursor(band.bottom, 1);
          renderer.present(screen);
          ASSERT_TRUE(out.ok) << label;
          std::vector<std::string> scrolls = scrollsIn(out.text);
          EXPECT_FALSE(scrolls.empty()) << label;
          for (const std::string& scroll : scrolls)
            EXPECT_NE(std::find(d.scrolls.begin(), d.scrolls.end(), scroll), d.scrolls.end())
                << label << ": " << scroll;
          for (int row = 1; row <= kRows; ++row)
            for (int column = 1; column <= kColumns; ++column)
              ASSERT_EQ(out.terminal.at(row - 1, column - 1), screen.cell(row, column).code)
                  << label << " at " << row << "," << column;
          EXPECT_EQ(out.terminal.row(), band.bottom - 1) << label;
          EXPECT_EQ(out.terminal.column(), 0) << label;
        }
      }
    }
  }
}

TEST(TerminalRendererTest, AScrollBlankedRightAfterIsNotMade) {
  Rendered r;
  Console console(r.screen, r.out, Console::Mode::screen);
  for (int line = 0; line < 30; ++line) console.printLine("line " + std::to_string(line));
  r.present();
  console.printLine("answer");
  console.clearScreen();
  EXPECT_EQ(r.present(), "\x1b[2J");
}

TEST(TerminalRendererTest, ScrollOfABlankBandWritesNothing) {
  Rendered r;
  r.put(25, 1, "1");
  r.present();
  r.screen.scrollUp(1, kTextRows);
  EXPECT_EQ(r.present(), "");
}

TEST(TerminalRendererTest, ScrollOfTheWholeScreenChangesTheRegionOnce) {
  Rendered r;
  r.put(1, 1, "top");
  r.put(25, 1, "key row");
  r.present();
  r.screen.scrollUp(1, kRows);
  EXPECT_EQ(r.present(), "\x1b[1;25r\x1b[S");
  r.screen.scrollUp(1, kRows);
  EXPECT_EQ(r.present(), "\x1b[S");
}

TEST(TerminalRendererTest, BlanksUseTheErasesOfTheTerminal) {
  struct Case {
    const char* name;
    std::vector<int> filledRows;
    int top, bottom;
    std::string bytes;
  };
  const Case cases[] = {
      {"whole text area, last row blank", {1, 12, 24}, 1, 24, "\x1b[2J"},
      {"text area under a shown key row", {1, 24, 25}, 1, 24, "\x1b[24;80H\x1b[1J"},
      {"rows to the bottom", {1, 12, 25}, 12, 25, "\x1b[12H\x1b[J"},
      {"a band between text", {1, 12, 25}, 10, 14, "\x1b[12H\x1b[2K"},
      {"blank rows", {1, 25}, 3, 20, ""},
  };
  for (const Case& c : cases) {
    Rendered r;
    for (int row : c.filledRows) r.put(row, 1, "a row of text long enough to be erased");
    r.screen.setCursor(1, r.screen.cursorColumn());
    r.present();
    r.screen.blank(c.top, c.bottom);
    std::string bytes = r.present();
    // A cursor move to row 1 may follow the erase, but the erase comes first.
    EXPECT_EQ(bytes.substr(0, c.bytes.size()), c.bytes) << c.name;
    EXPECT_EQ(bytes.size(), c.bytes.size()) << c.name;
  }
}

TEST(TerminalRendererTest, ClearScreenThenRedrawnKeyRow) {
  Rendered r;
  Console console(r.screen, r.out, Console::Mode::screen);
  console.toggleKeyRow();
  console.printLine("some text");
  r.showCursorAt(1, 1);
  r.present();
  console.clearScreen();
  EXPECT_EQ(r.present(), "\x1b[24;80H\x1b[1J\x1b[H");
}

TEST(TerminalRendererTest, ABlankedEndOfARowIsOneEraseToTheEnd) {
  struct Case {
    const char* name;
    int keep;  // characters of the row that stay; the cursor stays in column 27
    std::string bytes;
  };
  const Case cases[] = {
      {"the typed answer erased", 26, "\x1b[K"},
      {"the row from the question mark", 24, "\b\b\x1b[K  "},
      {"the whole row", 0, "\r\x1b[K\x1b[26C"},
      {"few cells are written as blanks", 30, "\x1b[4C   \x1b[7D"},
  };
  for (const Case& c : cases) {
    Rendered r;
    std::string text = "Enter frequency in MHz. ? 1234567";
    r.put(5, 1, text);
    r.showCursorAt(5, 27);
    r.present();
    r.put(5, c.keep + 1, std::string(text.size() - c.keep, ' '));
    EXPECT_EQ(r.present(), c.bytes) << c.name;
  }
}

// The bells rung since the last present sound once, after the picture.
TEST(TerminalRendererTest, BellsComeAfterThePictureOnce) {
  Rendered r;
  r.put(2, 1, "x");
  r.screen.ringBell();
  r.screen.ringBell();
  EXPECT_EQ(r.present(), "\x1b[2Hx\a");
  EXPECT_EQ(r.present(), "");
  r.screen.ringBell();
  EXPECT_EQ(r.present(), "\a");
}

// A paste far over the line's limit rings a bell per dropped batch, far
// faster than the terminal is brought up to date: it sounds one.
TEST(TerminalRendererTest, ABellFloodSoundsOnce) {
  Rendered r;
  r.present();
  for (int i = 0; i < 100000; ++i) r.screen.ringBell();
  EXPECT_EQ(r.present(), "\a");
}

// The Linux console takes no DECSCUSR: its own cursor-size sequence shows the
// shapes, an underline and the cell's lower half for insert.
TEST(TerminalRendererTest, LinuxConsoleShapesTheCursorByItsSize) {
  Rendered r;
  r.renderer.useDialect(sequence::Dialect::linuxConsole);
  r.renderer.redrawAll(r.screen);
  r.out.text.clear();
  r.showCursorAt(1, 1);
  EXPECT_EQ(r.present(), "\x1b[H\x1b[?2c\x1b[?25h");
  r.screen.setCursorShape(CursorShape::insert);
  EXPECT_EQ(r.present(), "\x1b[?4c");
  r.screen.setCursorShape(CursorShape::normal);
  EXPECT_EQ(r.present(), "\x1b[?2c");
}

TEST(TerminalRendererTest, CursorVisibilityAndShapeOnlyWhenChanged) {
  Rendered r;
  r.showCursorAt(1, 1);
  EXPECT_EQ(r.present(), "\x1b[H\x1b[4 q\x1b[?25h");
  r.screen.setCursorShape(CursorShape::insert);
  EXPECT_EQ(r.present(), "\x1b[2 q");
  r.screen.setCursorVisible(false);
  EXPECT_EQ(r.present(), "\x1b[?25l");
  r.screen.setCursorVisible(true);
  EXPECT_EQ(r.present(), "\x1b[?25h");
  r.screen.setCursorShape(CursorShape::normal);
  EXPECT_EQ(r.present(), "\x1b[4 q");
}

TEST(TerminalRendererTest, PendingWrapShowsTheCursorInColumn80) {
  Rendered r;
  r.showCursorAt(3, 81);
  r.present();
  EXPECT_EQ(r.renderer.shownCursor(r.screen), (CursorPosition{3, 80}));
}

TEST(TerminalRendererTest, CodesOutsidePrintableAsciiAsGlyphs) {
  struct Case {
    std::uint8_t code;
    std::string bytes;
  };
  const Case cases[] = {
      {1, "\u263A"}, {127, "\u2302"}, {200, "\u255A"}, {0, " "}, {13, "\u266A"}, {27, "\u2190"},
  };
  for (const Case& c : cases) {
    Rendered r;
    r.screen.put(1, 1, c.code);
    std::string expected = c.code == 0 ? "\x1b[H " : "\x1b[H" + c.bytes;
    EXPECT_EQ(r.present(), expected) << int(c.code);
  }
}

TEST(TerminalRendererTest, NoControlByteOfTheScreenReachesTheTerminal) {
  Rendered r;
  for (int code = 0; code < 256; ++code) {
    r.screen.put(1 + code / kColumns, 1 + code % kColumns, static_cast<std::uint8_t>(code));
  }
  r.showCursorAt(5, 17);
  std::string bytes = r.present();
  EXPECT_TRUE(onlyAllowedControls(bytes));
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

// In an 8-bit character set every code is one byte of Latin-1, none of them
// 0x80-0x9F, and the terminal's picture is the screen's cell for cell.
TEST(TerminalRendererTest, InLatin1EveryCodeIsOneByteAndNoC1Control) {
  Rendered r;
  EXPECT_FALSE(r.renderer.drawInLatin1());  // nothing beyond ASCII shown yet
  for (int code = 0; code < 256; ++code) {
    r.screen.put(1 + code / kColumns, 1 + code % kColumns, static_cast<std::uint8_t>(code));
  }
  r.showCursorAt(5, 17, CursorShape::insert);
  r.renderer.redrawAll(r.screen);
  const std::string bytes = std::exchange(r.out.text, {});
  EXPECT_TRUE(onlyAllowedControls(bytes));
  fuzzing::VtScreen shown{kRows, kColumns};
  shown.latin1 = true;
  ASSERT_TRUE(shown.play(bytes));
  for (int code = 0; code < 256; ++code) {
    const int row = code / kColumns, column = code % kColumns;
    EXPECT_EQ(shown.at(row, column), static_cast<unsigned char>(cp437Latin1(static_cast<std::uint8_t>(code))[0]))
        << "code " << code;
  }
}

// Glyphs drawn in UTF-8 before the terminal was found to be in an 8-bit
// set may have begun a string there (0x98 is SOS): an ST ends it and the
// picture is drawn again, in Latin-1.
TEST(TerminalRendererTest, GlyphsDrawnInUtf8AreDrawnAgainInLatin1) {
  Rendered r;
  r.put(3, 1, "ab");
  r.screen.put(3, 3, 1);
  r.present();
  EXPECT_TRUE(r.renderer.drawInLatin1());
  EXPECT_FALSE(r.renderer.drawInLatin1());
  r.renderer.redrawAll(r.screen);
  const std::string bytes = std::exchange(r.out.text, {});
  EXPECT_TRUE(bytes.starts_with("\x1b\\\x1b[0;37;40m")) << bytes;
  EXPECT_NE(bytes.find("abo"), std::string::npos);
}

TEST(TerminalRendererTest, RowsAndColumnsOutsideASmallerTerminalAreNotDrawn) {
  Rendered r(24, 40);
  r.put(25, 1, "row 25");
  r.put(3, 41, "right");
  EXPECT_EQ(r.present(), "");
  r.put(24, 40, "Z");
  EXPECT_EQ(r.present(), "\x1b[24;40HZ");
  r.showCursorAt(24, 81);
  r.present();
  EXPECT_EQ(r.renderer.shownCursor(r.screen), (CursorPosition{24, 40}));
}

TEST(TerminalRendererTest, RedrawAllDrawsThePictureFromNothing) {
  Rendered r;
  r.put(1, 1, "ab");
  r.showCursorAt(1, 3);
  r.present();
  r.renderer.redrawAll(r.screen);
  EXPECT_EQ(r.out.text,
            "\x1b[0;37;40m\x1b[?7l\x1b[?1h\x1b=\x1b]12;#aaaaaa\a\x1b[?25l\x1b[1;24r\x1b[2J\x1b[Hab"
            "\x1b[4 q\x1b[?25h");
}

TEST(TerminalRendererTest, TypingALineCostsAboutAByteACharacter) {
  Rendered r;
  Console console(r.screen, r.out, Console::Mode::screen);
  console.printText("Enter frequency in MHz. ? ");
  console.showCursor(CursorShape::normal);
  r.present();
  std::size_t bytes = 0;
  for (int i = 0; i < 40; ++i) {
    console.hideCursor();
    console.writeChar(static_cast<unsigned char>('0' + i % 10));
    console.showCursor(CursorShape::normal);
    bytes += r.present().size();
  }
  EXPECT_LE(bytes, 60u);
}

// A terminal that leaves the cells its erases and scrolls blank unpainted
// (in its default colours), as GNU screen does, or only those its scrolls
// bring in, as kitty does.
struct WithoutBackColourErase : ByteSink {
  enum Kind { gnuScreen, kitty };
  explicit WithoutBackColourErase(Kind kind = gnuScreen, int rows = kRows, int columns = kColumns)
      : terminal(rows, columns), rows(rows), columns(columns) {
    (kind == gnuScreen ? terminal.backColourErase : terminal.scrollsInBackColour) = false;
  }
  void write(std::string_view bytes) override { ASSERT_TRUE(terminal.play(bytes)); }
  // The first cell that does not show the screen's character, or "". Cells
  // outside the screen must show blanks painted in the current colours.
  std::string firstWrongCell(const Screen& screen) const {
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column) {
        bool inside = row <= kRows && column <= kColumns;
        char32_t wanted = inside ? screen.cell(row, column).code : U' ';
        if (terminal.at(row - 1, column - 1) != wanted)
          return std::to_string(row) + "," + std::to_string(column);
      }
    return "";
  }
  fuzzing::VtScreen terminal;
  int rows;
  int columns;
};

// Painting blanks: from the moment GNU screen is found every cell is painted,
// through clearing, scrolling, blanked line ends and the key row.
TEST(TerminalRendererTest, WithoutBackColourEraseEveryCellIsPainted) {
  WithoutBackColourErase out;
  Screen screen;
  Console console(screen, out, Console::Mode::screen);
  TerminalRenderer renderer(out);
  console.clearScreen();
  console.printLine("before screen is known");
  renderer.present(screen);
  renderer.paintBlanks();
  renderer.present(screen);
  EXPECT_EQ(out.firstWrongCell(screen), "");
  const std::vector<std::function<void()>> steps = {
      [&] { for (int i = 0; i < 30; ++i) console.printLine("line " + std::to_string(i)); },
      [&] { console.toggleKeyRow(); },
      [&] { console.clearScreen(); },
      [&] { console.printText("        indented"); console.endLine(); },
      [&] { console.toggleKeyRow(); },
      [&] { screen.blank(3, 3); console.printLine(std::string(80, 'x')); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    renderer.present(screen);
    EXPECT_EQ(out.firstWrongCell(screen), "") << "step " << i;
  }
  StringSink counted;
  TerminalRenderer again(counted);
  again.paintBlanks();
  again.present(screen);
  EXPECT_EQ(counted.text.find("\x1b[K"), std::string::npos);
  EXPECT_EQ(counted.text.find("\x1b[J"), std::string::npos);
}

// kitty: every row a scroll brings in is painted, the rest as on any
// terminal; a scroll made before kitty was found is drawn over once.
TEST(TerminalRendererTest, WithoutBackColourForScrollsEveryScrolledRowIsPainted) {
  for (bool scrollFirst : {false, true}) {
    WithoutBackColourErase out(WithoutBackColourErase::kitty);
    Screen screen;
    Console console(screen, out, Console::Mode::screen);
    TerminalRenderer renderer(out);
    console.clearScreen();
    for (int i = 0; i < 3; ++i) console.printLine("line " + std::to_string(i));
    renderer.present(screen);
    for (int i = 0; i < (scrollFirst ? 30 : 0); ++i) console.printLine("line " + std::to_string(i));
    renderer.present(screen);
    renderer.paintScrolledRows();
    EXPECT_EQ(renderer.scrolledPictureShown(), scrollFirst);
    if (scrollFirst) renderer.redrawAll(screen);
    EXPECT_EQ(out.firstWrongCell(screen), "");
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < 26; ++i) {
        console.printLine(i % 3 ? "answer " + std::to_string(i) : "");
        if (i % 4 != 0) continue;
        renderer.present(screen);
        EXPECT_EQ(out.firstWrongCell(screen), "") << pass << " " << i;
      }
      console.printText("Do you want to calculate another loop (Y for yes)? ");
      renderer.present(screen);
      EXPECT_EQ(out.firstWrongCell(screen), "") << pass;
      console.endLine();
      console.writeReport("\r\nOverflow\r\n");
      renderer.present(screen);
      EXPECT_EQ(out.firstWrongCell(screen), "") << pass;
    }
  }
}

// A terminal larger than the screen: the cells beyond it show the text
// attribute's background too, after every scroll and clear, on every kind of
// terminal.
TEST(TerminalRendererTest, CellsBeyondTheScreenPaintedOnEveryTerminal) {
  for (auto kind : {WithoutBackColourErase::gnuScreen, WithoutBackColourErase::kitty}) {
    WithoutBackColourErase out(kind, 30, 100);
    StringSink output;
    Screen screen;
    Console console(screen, output, Console::Mode::screen);
    TerminalRenderer renderer(out, 30, 100);
    if (kind == WithoutBackColourErase::gnuScreen) renderer.paintBlanks();
    if (kind == WithoutBackColourErase::kitty) renderer.paintScrolledRows();
    const std::vector<std::function<void()>> steps = {
        [&] { console.clearScreen(); },
        [&] { for (int i = 0; i < 30; ++i) console.printLine(std::string(i * 3, 'x')); },
        [&] { console.toggleKeyRow(); },
        [&] { console.writeReport("\r\nOverflow\r\n"); },
        [&] { console.clearScreen(); console.printLine("again"); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      steps[i]();
      renderer.present(screen);
      EXPECT_EQ(out.firstWrongCell(screen), "") << kind << " step " << i;
    }
  }
}

// With the cursor colour held (the terminal asked which it has), no picture
// sets it until it is released: then it is set once, at once, and again with
// every picture drawn from nothing.
TEST(TerminalRendererTest, CursorColourHeldUntilReleased) {
  const std::string colour(sequence::kCursorColour.set);
  Screen screen;
  StringSink out;
  TerminalRenderer renderer(out);
  renderer.holdCursorColour();
  renderer.present(screen);
  EXPECT_EQ(out.text.find(colour), std::string::npos);
  out.text.clear();
  renderer.releaseCursorColour();
  EXPECT_EQ(out.text, colour);
  renderer.releaseCursorColour();
  EXPECT_EQ(out.text, colour);
  renderer.redrawAll(screen);
  EXPECT_NE(out.text.find(colour, colour.size()), std::string::npos);

  TerminalRenderer early(out);  // released before the first picture
  early.holdCursorColour();
  early.releaseCursorColour();
  out.text.clear();
  early.present(screen);
  EXPECT_EQ(out.text.find(colour), out.text.rfind(colour));
  EXPECT_NE(out.text.find(colour), std::string::npos);
}

// What an ending leaves: the screen's characters in the terminal's own
// colours on a screen erased in them; short runs of blanks written, longer
// ones skipped; the function-key row left out, though the screen keeps it.
TEST(TerminalRendererTest, LastPictureInTheTerminalsOwnColours) {
  struct Case {
    std::vector<std::string> rows;
    std::string bytes;
  };
  const Case cases[] = {
      {{}, "\x1b[0m\x1b[2J"},
      {{"Thanks"}, "\x1b[0m\x1b[2J\x1b[HThanks"},
      {{"", "  a  b        c"}, "\x1b[0m\x1b[2J\x1b[2;3Ha  b\x1b[8Cc"},
      {{"14*Break*", "Hit any key"}, "\x1b[0m\x1b[2J\x1b[H14*Break*\x1b[2HHit any key"},
  };
  for (const Case& c : cases) {
    Rendered r;
    Console console(r.screen, r.out, Console::Mode::screen);
    for (const std::string& row : c.rows) console.printLine(row);
    console.toggleKeyRow();
    r.present();
    LastPicture last = lastPicture(r.screen, r.renderer);
    EXPECT_EQ(last.before, c.bytes);
    EXPECT_TRUE(r.screen.keyRowShown());
  }
  // On a terminal of fewer rows, the rows it shows.
  Rendered small(3, 80);
  Console console(small.screen, small.out, Console::Mode::screen);
  for (int i = 1; i <= 5; ++i) console.printLine("row " + std::to_string(i));
  small.present();
  EXPECT_EQ(lastPicture(small.screen, small.renderer).before,
            "\x1b[0m\x1b[2J\x1b[Hrow 4\x1b[2Hrow 5");
}

}  // namespace
}  // namespace torvex
