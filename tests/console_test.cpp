/*
 * Drives a Console in its two modes and checks the cursor, the screen rows and the text sent to
 * standard output. In screen mode, text fills rows 1 to 24, which scroll together, while row 25
 * holds the key row. A full row leaves the cursor at column 81, a wrap still pending, and many of
 * the expected positions follow from that. In stream mode, program text goes to the output sink
 * and only the echo of typed keys is drawn on the screen.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "screen_text.h"

namespace torvex {
namespace {

using testing::rowTrimmed;

// Built afresh for each test. The screen and the sink must be declared before the console, as
// members are initialised in that order and the console is constructed from both.
struct ConsoleTest : ::testing::Test {
  Screen screen;
  StringSink out;
  Console console{screen, out, Console::Mode::screen};

  CursorPosition at() const { return console.cursorPosition(); }
  // From a cleared screen, 23 rows bring the cursor to row 24, the last text row, with nothing
  // scrolled yet.
  void fillRows(int count) {
    for (int i = 1; i <= count; ++i) console.printLine("row " + std::to_string(i));
  }
};

TEST_F(ConsoleTest, ClearScreenHomesAndBlanksTextAreaAndLastRow) {
  // One mark in the text area and one on row 25, so a clear that stops at row 24 fails.
  screen.put(5, 5, 'x');
  screen.put(25, 1, 'y');
  console.setCursor(7, 9);
  console.clearScreen();
  EXPECT_EQ(at(), (CursorPosition{1, 1}));
  EXPECT_EQ(rowTrimmed(screen, 5), "");
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_FALSE(screen.cursorVisible());
}

// Where printLine leaves the cursor and what it wrote, for texts around the
// line width, printed from column 1 of row 1.
TEST_F(ConsoleTest, PrintLineFromColumnOne) {
  struct Case { std::size_t length; CursorPosition after; std::string row2; };
  const Case cases[] = {
      {0, {2, 1}, ""},
      {3, {2, 1}, ""},
      {80, {2, 1}, ""},    // fills the row; no blank row follows
      {81, {3, 1}, "x"},   // the 81st character starts the next row
      {160, {3, 1}, std::string(80, 'x')},
  };
  for (const Case& c : cases) {
    // Each case needs a blank row 2 and the cursor at home, whatever the last one left.
    console.clearScreen();
    console.printLine(std::string(c.length, 'x'));
    EXPECT_EQ(at(), c.after) << c.length;
    EXPECT_EQ(rowTrimmed(screen, 2), c.row2) << c.length;
  }
}

// Column 81 means the row is full but the wrap has not happened. Empty text leaves it so, a
// character wraps first and lands in row 2, and a line end uses up the wrap instead of adding a
// second row.
TEST_F(ConsoleTest, PendingWrapSettlesOnlyWhenSomethingFollows) {
  console.writeText(std::string(80, 'a'));
  EXPECT_EQ(at(), (CursorPosition{1, 81}));
  console.printText("");
  EXPECT_EQ(at(), (CursorPosition{1, 81}));
  console.writeChar('b');
  EXPECT_EQ(at(), (CursorPosition{2, 2}));
  EXPECT_EQ(rowTrimmed(screen, 2), "b");

  console.clearScreen();
  console.writeText(std::string(80, 'a'));
  console.endLine();
  EXPECT_EQ(at(), (CursorPosition{2, 1}));

  console.clearScreen();
  console.writeText(std::string(80, 'a'));
  console.printText("cd");
  EXPECT_EQ(at(), (CursorPosition{2, 3}));
}

TEST_F(ConsoleTest, FitRuleStartsALineEndOnlyWhenTheTextDoesNotFit) {
  struct Case { std::size_t length; bool wrapsFirst; };
  // From column 75 there are 6 columns left (75 to 80): 6 characters fit and leave the cursor at
  // 81, while 7 go whole to row 2 and end at column 8.
  const Case cases[] = {{6, false}, {7, true}, {10, true}};
  for (const Case& c : cases) {
    console.clearScreen();
    console.setCursor(1, 75);
    console.printText(std::string(c.length, 't'));
    if (c.wrapsFirst) {
      EXPECT_EQ(at(), (CursorPosition{2, int(c.length) + 1})) << c.length;
      EXPECT_EQ(rowTrimmed(screen, 1), "");
    } else {
      EXPECT_EQ(at(), (CursorPosition{1, 81})) << c.length;
    }
  }
  // writeText has no fit rule: it starts in column 75 and wraps after 6.
  console.clearScreen();
  console.setCursor(1, 75);
  console.writeText("0123456789");
  EXPECT_EQ(rowTrimmed(screen, 1), std::string(74, ' ') + "012345");
  EXPECT_EQ(rowTrimmed(screen, 2), "6789");
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsTheTextAreaOnly) {
  // Shown before the scroll, so the check of row 25 at the end has something to find.
  console.toggleKeyRow();
  fillRows(23);
  EXPECT_EQ(at(), (CursorPosition{24, 1}));
  console.printLine("row 24");
  EXPECT_EQ(at(), (CursorPosition{24, 1}));
  EXPECT_EQ(rowTrimmed(screen, 1), "row 2");
  EXPECT_EQ(rowTrimmed(screen, 23), "row 24");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(screen.cell(25, 1).code, '1');  // the key row did not move
}

TEST_F(ConsoleTest, WrapOnRow24Scrolls) {
  fillRows(23);
  // The first 80 characters fill row 24; the 81st scrolls them up to row 23, and the last 5 leave
  // the cursor at column 6.
  console.writeText(std::string(85, 'w'));
  EXPECT_EQ(at(), (CursorPosition{24, 6}));
  EXPECT_EQ(rowTrimmed(screen, 23), std::string(80, 'w'));
  EXPECT_EQ(rowTrimmed(screen, 24), "wwwww");
}

TEST_F(ConsoleTest, KeyRowLegendAndToggle) {
  console.setCursor(3, 7);
  console.toggleKeyRow();
  // Ten fields of 8 columns fill the 80, so "10" starts at offset 9 * 8 = 72. The blanks after it
  // are cut off because rowTrimmed drops them too.
  std::string legend;
  for (int key = 1; key <= 10; ++key) {
    std::string number = std::to_string(key);
    legend += number + std::string(8 - number.size(), ' ');
  }
  legend.erase(legend.find_last_not_of(' ') + 1);
  EXPECT_EQ(rowTrimmed(screen, 25), legend);
  EXPECT_EQ(rowTrimmed(screen, 25).substr(72), "10");
  EXPECT_EQ(at(), (CursorPosition{3, 7}));

  console.clearScreen();
  EXPECT_EQ(rowTrimmed(screen, 25), legend);  // clearScreen draws it again

  console.toggleKeyRow();
  EXPECT_EQ(rowTrimmed(screen, 25), "");
}

TEST_F(ConsoleTest, FinishHidesTheKeyRowAndShowsTheCursor) {
  console.toggleKeyRow();
  // Text on the screen before the end shows that finish leaves it, and the cursor's place, alone.
  console.printLine("73");
  console.finish();
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorShape(), CursorShape::normal);
  EXPECT_EQ(at(), (CursorPosition{2, 1}));
  EXPECT_EQ(rowTrimmed(screen, 1), "73");
}

TEST_F(ConsoleTest, ReportIsATeletypeStreamOverAllRows) {
  fillRows(23);
  console.writeReport("\r\nOverflow\r\n");
  // From row 24: LF to row 25, the message there, then the last LF scrolls
  // all 25 rows.
  EXPECT_EQ(rowTrimmed(screen, 24), "Overflow");
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_EQ(at(), (CursorPosition{25, 1}));
  EXPECT_EQ(out.text, "");
}

// The same parts in stream mode, where the screen should stay blank unless keys are echoed.
struct StreamConsoleTest : ::testing::Test {
  Screen screen;
  StringSink out;
  Console console{screen, out, Console::Mode::stream};
};

TEST_F(StreamConsoleTest, TextGoesToStandardOutputWithCrLf) {
  console.printLine("abc");
  EXPECT_EQ(out.text, "abc\r\n");
  EXPECT_EQ(rowTrimmed(screen, 1), "");
  EXPECT_EQ(console.streamColumn(), 1);
}

TEST_F(StreamConsoleTest, FitRuleUsesTheStreamColumn) {
  console.writeText(std::string(75, 'a'));
  EXPECT_EQ(console.streamColumn(), 76);
  // After 75 characters the column is 76, so 6 more do not fit in 80 and the line end comes first,
  // leaving column 7. Clearing the screen does not reset that column.
  console.printText("123456");  // 5 left: a line end first
  EXPECT_EQ(out.text, std::string(75, 'a') + "\r\n123456");
  console.clearScreen();
  EXPECT_EQ(console.streamColumn(), 7);
}

TEST_F(StreamConsoleTest, EchoGoesToTheScreenAndTheLineTextToOutput) {
  console.writeText("Q? ");
  // Between beginEcho and endEcho the characters go to the screen alone, and the recorded line
  // supplies the output's copy. Were both written out, the output would read "Q? 4242". The typed
  // line's end then counts on both sides: CR LF in the output and row 2 on the screen.
  console.beginEcho();
  console.writeChar('4');
  console.writeChar('2');
  console.recordTypedLine("42");
  console.endEcho();
  console.endTypedLine();
  EXPECT_EQ(out.text, "Q? 42\r\n");
  EXPECT_EQ(rowTrimmed(screen, 1), "42");
  EXPECT_EQ(console.cursorPosition(), (CursorPosition{2, 1}));
  console.writeReport("\r\n*x");
  EXPECT_EQ(out.text, "Q? 42\r\n\r\n*x");
}

}  // namespace
}  // namespace torvex
