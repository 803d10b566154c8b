/*
 * Queues keystrokes for the line editor and checks what the number and text questions return,
 * along with the screen rows, the cursor or the output stream. The fixture joins screen, console,
 * keyboard, editor and input into one chain, and a test types its keys before it asks. A rejected
 * answer repeats the question, so the queued keys must end in an acceptable line.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "screen_text.h"
#include "scripted_keyboard.h"

namespace torvex {
namespace {

using testing::rowTrimmed;
using testing::ScriptedKeyboard;

// The console in screen mode, or in stream mode for the stream tests.
struct LineInputTest : ::testing::Test {
  explicit LineInputTest(Console::Mode mode = Console::Mode::screen) : console{screen, out, mode} {}

  // The console is built on screen and out, the editor on console and keyboard, and the input on
  // console and editor, so this order of declaration must stay.
  Screen screen;
  StringSink out;
  Console console;
  ScriptedKeyboard keyboard{&screen};
  LineEditor editor{console, keyboard};
  LineInput input{console, editor};

  std::vector<std::string> rows(int count) const {
    std::vector<std::string> shown;
    for (int row = 1; row <= count; ++row) shown.push_back(rowTrimmed(screen, row));
    return shown;
  }
};

// Typed lines, one per Enter, until one is accepted: the value and the rows
// the dialogue leaves behind.
TEST_F(LineInputTest, AskSingleRejectsUntilANumberComes) {
  struct Case {
    std::string typed;
    float value;
    std::vector<std::string> rows;
  };
  // The last row of each list is the empty one where the cursor comes to rest: five rows for abc
  // and then 5 put it at row 5, column 1.
  const std::vector<Case> cases = {
      {"14.2\r", 14.2f, {"Q? 14.2", ""}},
      {"\r", 0.0f, {"Q?", ""}},
      {"abc\r5\r", 5.0f, {"Q? abc", "", "Redo from start", "Q? 5", ""}},
      {"1E39\r5\r", 5.0f, {"Q? 1E39", "", "Overflow", "Redo from start", "Q? 5", ""}},
      {"5.5%\r-2\r", -2.0f, {"Q? 5.5%", "", "Type mismatch", "Redo from start", "Q? -2", ""}},
      {"1,2\r1 2\r", 12.0f, {"Q? 1,2", "", "Redo from start", "Q? 1 2", ""}},
      {"&HFF\r", 255.0f, {"Q? &HFF", ""}},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    keyboard.type(c.typed);
    float value = input.askSingle("Q");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.value)) << c.typed;
    EXPECT_EQ(rows(int(c.rows.size())), c.rows) << c.typed;
    EXPECT_EQ(console.cursorPosition(), (CursorPosition{int(c.rows.size()), 1})) << c.typed;
  }
}

TEST_F(LineInputTest, AskTextTakesOneItem) {
  struct Case {
    std::string typed;
    std::string text;
  };
  // Blanks around an unquoted answer are dropped, those inside quotes kept. A bare comma or text
  // after the closing quote rejects the line, but a missing closing quote does not.
  const Case cases[] = {
      {" y \r", "y"},
      {"\"y\"\r", "y"},
      {"\" y \"\r", " y "},
      {"y,n\r\"y,n\"\r", "y,n"},
      {"\"y\" n\rn\r", "n"},
      {"\"open\r", "open"},
      {"\r", ""},
  };
  for (const Case& c : cases) {
    keyboard.type(c.typed);
    EXPECT_EQ(input.askText(""), c.text) << c.typed;
  }
}

// An answer ending in column 80 leaves the cursor on the next row's column 1,
// so one blank row lies between it and what follows.
TEST_F(LineInputTest, AnswerEndingInColumn80) {
  // The question mark and its blank take two columns, so 78 letters fill the row exactly: 2 + 78 =
  // 80.
  keyboard.type(std::string(78, 'a') + "\r");
  EXPECT_EQ(input.askText(""), std::string(78, 'a'));
  EXPECT_EQ(console.cursorPosition(), (CursorPosition{3, 1}));
  EXPECT_EQ(rowTrimmed(screen, 1), "? " + std::string(78, 'a'));
}

TEST_F(LineInputTest, PromptFollowsTheCursorWithoutFitRule) {
  console.writeText(std::string(70, '-'));
  keyboard.type("1\r");
  input.askSingle("Enter frequency in MHz. ");
  // Ten characters of the prompt fill columns 71 to 80 and the rest wraps, instead of the whole
  // prompt moving down.
  EXPECT_EQ(rowTrimmed(screen, 1), std::string(70, '-') + "Enter freq");
  EXPECT_EQ(rowTrimmed(screen, 2), "uency in MHz. ? 1");
}

struct LineInputStreamTest : LineInputTest {
  LineInputStreamTest() : LineInputTest(Console::Mode::stream) {}
};

TEST_F(LineInputStreamTest, TranscriptOnStandardOutput) {
  keyboard.type("abc\r5\r");
  EXPECT_EQ(input.askSingle("Q "), 5.0f);
  EXPECT_EQ(out.text, "Q ? abc\r\n\r\nRedo from start\r\nQ ? 5\r\n");
}

}  // namespace
}  // namespace torvex
