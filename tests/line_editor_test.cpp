#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_codes.h"
#include "base/program_end.h"
#include "screen_text.h"
#include "scripted_keyboard.h"

namespace torvex {
namespace {

using testing::rowText;
using testing::rowTrimmed;
using testing::ScriptedKeyboard;

using namespace keys;

// One step of a script: keys typed together (one batch), then a pause.
struct Step {
  std::vector<Key> keys;
  Step(const char* characters) {
    for (const char* c = characters; *c; ++c) keys.push_back(Key::character(std::uint8_t(*c)));
  }
  Step(Key key) : keys{key} {}
};

struct LineEditorTest : ::testing::Test {
  Screen screen;
  StringSink out;
  Console console{screen, out, Console::Mode::screen};
  ScriptedKeyboard keyboard{&screen};
  LineEditor editor{console, keyboard};

  CursorPosition at() const { return console.cursorPosition(); }
  void play(const std::vector<Step>& steps) {
    for (const Step& step : steps) keyboard.press(step.keys).pause();
  }
  // Plays the steps, then Enter, and edits the line from `start`.
  std::string edit(const std::vector<Step>& steps, CursorPosition start = {1, 1}) {
    console.setCursor(start.row, start.column);
    play(steps);
    keyboard.press(kEnter);
    return editor.editLine();
  }
};

// Each editing key on a line typed from column 1: the text returned, the
// column the cursor stood in at Enter, and the row on the screen.
TEST_F(LineEditorTest, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string text;
    int column;
    std::string row;
  };
  const Case cases[] = {
      {"typing", {"abc"}, "abc", 4, "abc"},
      {"overwrite", {"abc", kLeft, kLeft, "x"}, "axc", 3, "axc"},
      {"insert", {"abc", kLeft, kLeft, kIns, "x"}, "axbc", 3, "axbc"},
      {"Ctrl+R inserts", {"abc", kHome, kRight, "\x12", "x"}, "axbc", 3, "axbc"},
      {"Ins twice overwrites", {"abc", kHome, kIns, kIns, "x"}, "xbc", 2, "xbc"},
      {"Backspace at end", {"abc", kBackspace}, "ab", 3, "ab"},
      {"Backspace mid-line", {"abc", kLeft, kBackspace}, "ac", 2, "ac"},
      {"Backspace at 0", {"abc", kHome, kBackspace}, "bc", 1, "bc"},
      {"Backspace on empty", {kBackspace}, "", 1, ""},
      {"Ctrl+H", {"abc", "\x08"}, "ab", 3, "ab"},
      {"Del", {"abc", kHome, kDel}, "bc", 1, "bc"},
      {"Del at end", {"abc", kDel}, "abc", 4, "abc"},
      {"Shift+Del", {"abc", kHome, Key::named(SpecialKey::del, kShift)}, "bc", 1, "bc"},
      {"Tab at 3", {"abc", kTab, "x"}, "abc     x", 10, "abc     x"},
      {"Tab at 8", {"abcdefgh", kTab, "x"}, "abcdefgh        x", 18, "abcdefgh        x"},
      {"Tab at 0 inserting", {"ab", kHome, kIns, kTab}, "        ab", 9, "        ab"},
      {"Tab stops count in the text", {"ab", kLeft, kTab}, "a       ", 9, "a"},
      {"Right at end", {"ab", kRight}, "ab ", 4, "ab"},
      {"Right mid-line", {"ab", kHome, kRight}, "ab", 2, "ab"},
      {"Ctrl+\\", {"ab", kHome, "\x1c"}, "ab", 2, "ab"},
      {"Left at 0", {"ab", kHome, kLeft}, "ab", 1, "ab"},
      {"Ctrl+]", {"ab", "\x1d"}, "ab", 2, "ab"},
      {"Shift+Left", {"ab", Key::named(SpecialKey::left, kShift)}, "ab", 2, "ab"},
      {"Home", {"abc", kHome}, "abc", 1, "abc"},
      {"Ctrl+K", {"abc", "\x0b"}, "abc", 1, "abc"},
      {"End", {"abc", kHome, kEnd}, "abc", 4, "abc"},
      {"Ctrl+N", {"abc", kHome, "\x0e"}, "abc", 4, "abc"},
      {"previous word", {"ab cd", kCtrlLeft}, "ab cd", 4, "ab cd"},
      {"previous word twice", {"ab cd", kCtrlLeft, kCtrlLeft}, "ab cd", 1, "ab cd"},
      {"next word", {"ab cd", kHome, kCtrlRight}, "ab cd", 4, "ab cd"},
      {"next word twice", {"ab cd", kHome, kCtrlRight, kCtrlRight}, "ab cd", 6, "ab cd"},
      {"Ctrl+B, Ctrl+F", {"x1, y2", "\x02", "\x02", "\x06"}, "x1, y2", 5, "x1, y2"},
      {"next word at end", {"ab", kCtrlRight}, "ab", 3, "ab"},
      {"erase to end", {"abcdef", kLeft, kLeft, kLeft, "\x05"}, "abc", 4, "abc"},
      {"Ctrl+End", {"abcdef", kHome, kRight, kCtrlEnd}, "a", 2, "a"},
      {"Esc", {"abc", kEsc}, "", 1, ""},
      {"Ctrl+U mid-line", {"abc", kLeft, "\x15"}, "", 1, ""},
      {"Esc, then typing", {"abc", kEsc, "x"}, "x", 2, "x"},
      {"Ctrl+J does nothing", {"ab", "\x0a"}, "ab", 3, "ab"},
      {"Ctrl+J ends insert mode", {"abc", kHome, kIns, "\x0a", "x"}, "xbc", 2, "xbc"},
      {"Left ends insert mode", {"abc", kIns, kLeft, "x"}, "abx", 4, "abx"},
      {"Backspace keeps insert mode", {"abc", kLeft, kIns, kBackspace, "xy"}, "axyc", 4, "axyc"},
      {"Ctrl+A is a character", {"a\x01"}, "a\x01", 3, "a\x01"},
      {"127 and 200 are characters", {"\x7f\xc8"}, "\x7f\xc8", 3, "\x7f\xc8"},
      {"typed in one batch", {"abc", kHome, "xy"}, "xyc", 3, "xyc"},
      {"Enter from the middle", {"abcdef", kHome, kRight}, "abcdef", 2, "abcdef"},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    screen.forgetChanges();
    EXPECT_EQ(edit(c.steps), c.text) << c.what;
    EXPECT_EQ(at(), (CursorPosition{1, c.column})) << c.what;
    EXPECT_EQ(rowTrimmed(screen, 1), c.row) << c.what;
    EXPECT_EQ(screen.bells(), 0u) << c.what;
  }
}

// Keys of no use sound the bell once and change nothing; keys with no effect
// are silent.
TEST_F(LineEditorTest, BellAndSilentKeys) {
  using S = SpecialKey;
  struct Case {
    const char* what;
    Key key;
    unsigned bells;
  };
  const Case cases[] = {
      {"Up", Key::named(S::up), 1},
      {"Down", Key::named(S::down), 1},
      {"PgUp", Key::named(S::pageUp), 1},
      {"PgDn", Key::named(S::pageDown), 1},
      {"Ctrl+PgUp", Key::named(S::pageUp, kCtrl), 1},
      {"Ctrl+PgDn", Key::named(S::pageDown, kCtrl), 1},
      {"Ctrl+Home", Key::named(S::home, kCtrl), 1},
      {"Shift+Tab", Key::named(S::backTab), 1},
      {"Ctrl+PrtSc", Key::named(S::printScreen, kCtrl), 1},
      {"Ctrl+2", Key::named(S::ctrl2), 1},
      {"code 0", Key::character(code::kNul), 1},
      {"Ctrl+G", Key::character(code::kCtrlG), 1},
      {"Ctrl+L", Key::character(code::kCtrlL), 1},
      {"Ctrl+^", Key::character(code::kCtrlCaret), 1},
      {"Ctrl+_", Key::character(code::kCtrlUnderscore), 1},
      {"Alt+A", Key::named(S::altCharacter, kAlt, 'a'), 1},
      {"Alt+7", Key::named(S::altCharacter, kAlt, '7'), 1},
      {"Alt+=", Key::named(S::altCharacter, kAlt, '='), 1},
      {"Shift+F1", Key::named(S::function, kShift, 1), 1},
      {"Ctrl+F5", Key::named(S::function, kCtrl, 5), 1},
      {"Alt+F12", Key::named(S::function, kAlt, 12), 1},
      {"F1", Key::named(S::function, 0, 1), 0},
      {"F12", Key::named(S::function, 0, 12), 0},
      {"Alt+!", Key::named(S::altCharacter, kAlt, '!'), 0},
      {"PrtSc", Key::named(S::printScreen), 0},
      {"Ctrl+Up", Key::named(S::up, kCtrl), 0},
      {"Alt+Left", Key::named(S::left, kAlt), 0},
      {"Ctrl+Shift+Right", Key::named(S::right, kCtrl | kShift), 0},
      {"unknown", Key::named(S::unknown), 0},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    screen.forgetChanges();
    EXPECT_EQ(edit({"ab", kLeft, c.key, "x"}), "ax") << c.what;
    EXPECT_EQ(screen.bells(), c.bells) << c.what;
    EXPECT_EQ(rowTrimmed(screen, 1), "ax") << c.what;
  }
}

// A key typed ahead acts after the characters typed before it: here the
// batch is inserted before Left switches insert mode off.
TEST_F(LineEditorTest, TypedAheadKeysActInOrder) {
  keyboard.type("xyz").pressSlowly({kHome, kIns});
  keyboard.type("ab").press(kLeft).type("c").press(kEnter);
  EXPECT_EQ(editor.editLine(), "acxyz");
  EXPECT_EQ(at(), (CursorPosition{1, 3}));
  EXPECT_EQ(rowTrimmed(screen, 1), "acxyz");
}

// Typing in batches of 16 (four batches here) up to 250 characters, then
// one more batch at the limit.
TEST_F(LineEditorTest, LengthLimitDropsAWholeBatch) {
  struct Case {
    const char* what;
    std::vector<Step> extra;
    std::size_t length;
    unsigned bells;
  };
  const Case cases[] = {
      {"five more fit", {"vwxyz"}, 255, 0},
      {"six more drop all six", {"uvwxyz"}, 250, 1},
      {"a 256th character", {"vwxyz", "!"}, 255, 1},
      {"Right at 255", {"vwxyz", kRight}, 255, 1},
      {"Right at 254", {"wxyz", kRight}, 255, 0},
      {"20 typed ahead: a batch of 16 dropped, 4 taken", {"abcdefghijklmnopqrst"}, 254, 1},
      {"Tab at 250 needs 6", {kTab}, 250, 1},
      {"Tab at 247 needs 1", {kBackspace, kBackspace, kBackspace, kTab}, 248, 0},
      {"inserting five at the start", {kHome, kIns, "vwxyz"}, 255, 0},
      {"inserting six at the start", {kHome, kIns, "uvwxyz"}, 250, 1},
      {"overwriting inside the text", {kHome, std::string(16, 'o').c_str()}, 250, 0},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    screen.forgetChanges();
    std::vector<Step> steps;
    for (int i = 0; i < 25; ++i) steps.push_back("0123456789");
    steps.insert(steps.end(), c.extra.begin(), c.extra.end());
    std::string text = edit(steps);
    EXPECT_EQ(text.size(), c.length) << c.what;
    EXPECT_EQ(screen.bells(), c.bells) << c.what;
  }
}

// What a key rewrites: the line "abcdef" is on the screen, every cell of
// columns 1-10 is then marked with '#', and after the keys only the cells
// the redisplay wrote show anything else.
TEST_F(LineEditorTest, RedisplayRewritesFromTheFirstChange) {
  struct Case {
    const char* what;
    std::vector<Step> keys;
    std::string row;
    bool atReturn = false;  // the row after Enter, not before it
  };
  const Case cases[] = {
      {"cursor moves write nothing", {kLeft, kLeft, kLeft, kCtrlLeft}, "##########"},
      {"typing at the end", {"x"}, "######x###"},
      {"typing in the middle", {kLeft, kLeft, kLeft, "x"}, "###xef####"},
      {"inserting in the middle", {kLeft, kLeft, kLeft, kIns, "x"}, "###xdef###"},
      {"Backspace at the end", {kBackspace}, "##### ####"},
      {"Backspace in the middle", {kLeft, kLeft, kLeft, kBackspace}, "##def ####"},
      {"Del in the middle", {kLeft, kLeft, kLeft, kDel}, "###ef ####"},
      {"erase to end", {kLeft, kLeft, kLeft, kCtrlE}, "###   ####"},
      {"Esc", {kEsc}, "      ####"},
      {"Home from the middle", {kLeft, kLeft, kLeft, kHome}, "###def####"},
      {"Home from the end", {kHome}, "##########"},
      {"End from the middle", {kLeft, kLeft, kLeft, kEnd}, "###def####"},
      {"Right", {kLeft, kLeft, kLeft, kRight}, "###d######"},
      {"Right at the end", {kRight}, "###### ###"},
      {"Enter from the middle", {kLeft, kLeft, kLeft}, "###def####", true},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    keyboard.type("abcdef").then([this] {
      for (int column = 1; column <= 10; ++column) screen.put(1, column, '#');
    });
    play(c.keys);
    std::string row;
    keyboard.then([&] { row = rowText(screen, 1).substr(0, 10); }).press(kEnter);
    editor.editLine();
    EXPECT_TRUE(keyboard.everyActionRan()) << c.what;
    if (c.atReturn) row = rowText(screen, 1).substr(0, 10);
    EXPECT_EQ(row, c.row) << c.what;
  }
}

// A line that ends in column 80 takes the cursor to column 1 of the next
// row at once, writing a blank there; on row 24 that scrolls.
TEST_F(LineEditorTest, LineEndingInColumn80) {
  console.clearScreen();
  screen.put(4, 1, '#');
  EXPECT_EQ(edit({"abcd"}, {3, 77}), "abcd");
  EXPECT_EQ(at(), (CursorPosition{4, 1}));
  EXPECT_EQ(screen.cell(4, 1).code, ' ');
  EXPECT_EQ(keyboard.waits().back().row, 4);
  EXPECT_EQ(keyboard.waits().back().column, 1);

  console.clearScreen();
  console.printText("top");
  EXPECT_EQ(edit({"abcd"}, {24, 77}), "abcd");
  EXPECT_EQ(at(), (CursorPosition{24, 1}));
  EXPECT_EQ(rowTrimmed(screen, 23), std::string(76, ' ') + "abcd");
  EXPECT_EQ(rowTrimmed(screen, 1), "");  // "top" has scrolled away
  EXPECT_EQ(rowTrimmed(screen, 24), "");
}

// Starting in the pending wrap: the line begins in column 1 of the next row.
TEST_F(LineEditorTest, StartInPendingWrap) {
  console.clearScreen();
  console.writeText(std::string(80, '-'));
  EXPECT_EQ(edit({"ab"}, at()), "ab");
  EXPECT_EQ(rowTrimmed(screen, 2), "ab");
  EXPECT_EQ(at(), (CursorPosition{2, 3}));
}

// A line over two rows: the cursor moves across the row boundary both ways,
// and Enter on the first row leaves the console cursor there.
TEST_F(LineEditorTest, LineOverSeveralRows) {
  console.clearScreen();
  const std::string text = "abcdefghij";
  console.setCursor(1, 75);
  keyboard.type(text).pause().press(kHome).pause();
  for (int i = 0; i < 6; ++i) keyboard.press(kRight).pause();
  keyboard.then([this] { EXPECT_EQ(at(), (CursorPosition{2, 1})); });
  keyboard.press(kLeft).pause();
  keyboard.then([this] { EXPECT_EQ(at(), (CursorPosition{1, 80})); });
  keyboard.press(kHome).pause().press(kEnter);
  EXPECT_EQ(editor.editLine(), text);
  EXPECT_TRUE(keyboard.everyActionRan());
  EXPECT_EQ(at(), (CursorPosition{1, 75}));
  EXPECT_EQ(rowTrimmed(screen, 1), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(rowTrimmed(screen, 2), "ghij");
}

// Right onto column 80 settles the wrap by writing the next character (or a
// blank at the end) into column 1 of the next row.
TEST_F(LineEditorTest, RightIntoThePendingWrap) {
  console.clearScreen();
  console.setCursor(1, 79);
  keyboard.type("abc").pause().press(kHome).pause().press(kRight).pause();
  keyboard.then([this] { screen.put(2, 1, '#'); });
  keyboard.press(kRight).pause();
  keyboard.then([this] { EXPECT_EQ(screen.cell(2, 1).code, 'c'); });
  keyboard.press(kEnter);
  EXPECT_EQ(editor.editLine(), "abc");
  EXPECT_TRUE(keyboard.everyActionRan());
  EXPECT_EQ(at(), (CursorPosition{2, 1}));
}

TEST_F(LineEditorTest, BreakMovesToTheEndFirst) {
  struct Case {
    const char* what;
    Key breakKey;
  };
  const Case cases[] = {{"Ctrl+C", kCtrlC}, {"Ctrl+Break", kCtrlBreak}};
  for (const Case& c : cases) {
    console.clearScreen();
    keyboard.type("abcdef").pressSlowly({kLeft, kLeft, kLeft}).type("XY").press(c.breakKey).type("zz");
    EXPECT_THROW(editor.editLine(), BreakRequest) << c.what;
    EXPECT_EQ(at(), (CursorPosition{1, 7})) << c.what;
    EXPECT_EQ(rowTrimmed(screen, 1), "abcXYf") << c.what;
    keyboard.discardKeys();
  }
}

TEST_F(LineEditorTest, EndOfInputIsAFailure) {
  console.clearScreen();
  keyboard.type("abc").pressSlowly({kLeft, kLeft});
  try {
    editor.editLine();
    FAIL() << "editLine returned";
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.message, "Input past end of file");
    EXPECT_EQ(failure.location, (FailureLocation{0x1000, 0x0042}));
  }
  EXPECT_EQ(at(), (CursorPosition{1, 4}));
}

// The cursor is shown at every wait, on the cell of the cursor, in the shape
// of the mode; each line starts in the normal shape; it is hidden after.
TEST_F(LineEditorTest, CursorShapeAtEachWait) {
  console.clearScreen();
  keyboard.typeSlowly("a").pressSlowly({kIns}).typeSlowly("b").press(kEnter);
  keyboard.press(kEnter);
  EXPECT_EQ(editor.editLine(), "ab");
  console.endLine();
  EXPECT_EQ(editor.editLine(), "");
  using W = ScriptedKeyboard::Wait;
  const W expected[] = {
      {1, 1, true, CursorShape::normal},
      {1, 2, true, CursorShape::normal},
      {1, 2, true, CursorShape::insert},
      {1, 3, true, CursorShape::insert},
      {2, 1, true, CursorShape::normal},
  };
  ASSERT_EQ(keyboard.waits().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const W& w = keyboard.waits()[i];
    EXPECT_EQ(w.row, expected[i].row) << i;
    EXPECT_EQ(w.column, expected[i].column) << i;
    EXPECT_EQ(w.visible, expected[i].visible) << i;
    EXPECT_EQ(w.shape, expected[i].shape) << i;
  }
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(LineEditorTest, CtrlTShowsAndHidesTheKeyRow) {
  console.clearScreen();
  keyboard.typeSlowly("ab").pressSlowly({kLeft, kIns, kCtrlT});
  keyboard.then([this] {
    EXPECT_EQ(rowTrimmed(screen, 25).substr(0, 10), "1       2 ");
    EXPECT_EQ(rowTrimmed(screen, 1), "ab");
    EXPECT_EQ(at(), (CursorPosition{1, 2}));
  });
  keyboard.pressSlowly({Key::character('x'), kCtrlT, kEnter});
  EXPECT_EQ(editor.editLine(), "axb");  // insert mode survived Ctrl+T
  EXPECT_TRUE(keyboard.everyActionRan());
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_FALSE(console.keyRowShown());
}

// Redirected standard output: the echo goes on the screen, the line to the
// output at Enter, and output after the line goes to the output again.
TEST_F(LineEditorTest, StreamModeEchoesOnTheScreen) {
  Console stream(screen, out, Console::Mode::stream);
  LineEditor streamEditor(stream, keyboard);
  stream.clearScreen();
  keyboard.type("12").press(kBackspace).type("5").press(kEnter);
  EXPECT_EQ(streamEditor.editLine(), "15");
  EXPECT_EQ(rowTrimmed(screen, 1), "15");
  EXPECT_EQ(out.text, "15");
  stream.writeChar('!');
  EXPECT_EQ(out.text, "15!");

  keyboard.type("9").press(kCtrlC);
  EXPECT_THROW(streamEditor.editLine(), BreakRequest);
  stream.writeChar('?');
  EXPECT_EQ(out.text, "15!?");
  EXPECT_EQ(rowTrimmed(screen, 1), "159");
}

}  // namespace
}  // namespace torvex
