// Line editing at the frequency prompt with keys sent as a terminal sends
// them (xterm sequences), the bell, the function-key row and the break key.
#include <gtest/gtest.h>

#include <vterm.h>

#include "expected_screens.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

// The prompt stands in row 24, so the typed line starts in column 27.
constexpr int kOrigin = static_cast<int>(kFrequencyPrompt.size()) + 1;

struct Editing {
  const char* name;
  std::string keys;
  std::string shown;  // the line as it stands behind the prompt
  int cursorColumn;   // in row 24
  int bells;
};

void PrintTo(const Editing& c, std::ostream* os) { *os << c.name; }

class EditingKeys : public ::testing::TestWithParam<Editing> {};

TEST_P(EditingKeys, EditTheLineOnTheScreen) {
  const Editing& c = GetParam();
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send(c.keys);
  std::string expected = padded(std::string(kFrequencyPrompt) + c.shown);
  bool settled = s.waitFor([&] {
    return s.row(24) == expected && s.cursor() == TerminalCursor{24, c.cursorColumn} &&
           s.screen().cursorVisible() && s.bells() == c.bells;
  });
  EXPECT_TRUE(settled) << "row 24: [" << s.row(24) << "]\ncursor " << s.cursor().row << ","
                       << s.cursor().column << " bells " << s.bells();
  s.pump(50ms);  // no late bell
  EXPECT_EQ(s.bells(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditingKeys,
    ::testing::Values(
        Editing{"Typing", "14.2", "14.2", kOrigin + 4, 0},
        Editing{"LeftThenOverwrite", "abc\x1b[D\x1b[Dx", "axc", kOrigin + 2, 0},
        Editing{"InsertThenType", "abc\x1b[D\x1b[D\x1b[2~x", "axbc", kOrigin + 2, 0},
        Editing{"InsertByCtrlR", "abc\x1b[D\x1b[D\x12x", "axbc", kOrigin + 2, 0},
        Editing{"HomeThenOverwrite", "abc\x1b[Hx", "xbc", kOrigin + 1, 0},
        Editing{"HomeThenEnd", "abc\x1b[H\x1b[Fd", "abcd", kOrigin + 4, 0},
        Editing{"RightRewritesTheCharacter", "abc\x1b[H\x1b[Cx", "axc", kOrigin + 2, 0},
        Editing{"RightAtTheEndAddsABlank", "ab\x1b[C", "ab ", kOrigin + 3, 0},
        Editing{"Delete", "abc\x1b[D\x1b[3~", "ab", kOrigin + 2, 0},
        Editing{"DeleteAtTheEnd", "abc\x1b[3~", "abc", kOrigin + 3, 0},
        Editing{"Backspace127", "abc\x7f", "ab", kOrigin + 2, 0},
        Editing{"BackspaceCtrlH", "abc\x08", "ab", kOrigin + 2, 0},
        Editing{"BackspaceAtTheStart", "abc\x1b[H\x7f", "bc", kOrigin, 0},
        Editing{"TabToTheNextStop", "abc\t", "abc     ", kOrigin + 8, 0},
        Editing{"TabAtAStop", "abcdefgh\t", "abcdefgh        ", kOrigin + 16, 0},
        Editing{"CtrlLeftOnce", "ab cd\x1b[1;5D", "ab cd", kOrigin + 3, 0},
        Editing{"CtrlLeftTwice", "ab cd\x1b[1;5D\x1b[1;5D", "ab cd", kOrigin, 0},
        Editing{"CtrlRight", "ab cd\x1b[H\x1b[1;5C", "ab cd", kOrigin + 3, 0},
        Editing{"CtrlRightToTheEnd", "ab cd\x1b[H\x1b[1;5C\x1b[1;5C", "ab cd", kOrigin + 5, 0},
        Editing{"EraseToTheEnd", "abcd\x1b[D\x1b[D\x1b[1;5F", "ab", kOrigin + 2, 0},
        Editing{"EraseToTheEndCtrlE", "abcd\x1b[D\x1b[D\x05", "ab", kOrigin + 2, 0},
        Editing{"EraseTheLineCtrlU", "abc\x15", "", kOrigin, 0},
        Editing{"EscAloneErasesTheLine", "abc\x1b", "", kOrigin, 0},
        Editing{"LineFeedDoesNothing", "ab\n", "ab", kOrigin + 2, 0},
        Editing{"UpRingsTheBell", "ab\x1b[A", "ab", kOrigin + 2, 1},
        Editing{"PageUpRingsTheBell", "ab\x1b[5~", "ab", kOrigin + 2, 1},
        Editing{"F1IsSilent", "ab\x1bOP", "ab", kOrigin + 2, 0},
        Editing{"CtrlAShowsItsGlyph", "a\x01" "b", "a\u263Ab", kOrigin + 3, 0},
        // Cursor keys, Home and End in their application (SS3) form.
        Editing{"LeftSS3", "abc\x1bOD\x1bODx", "axc", kOrigin + 2, 0},
        Editing{"HomeAndEndSS3", "abc\x1bOHx\x1bOFd", "xbcd", kOrigin + 4, 0},
        // The numeric keypad in its application mode types what the main
        // keyboard types: digits, point, operators, Enter.
        Editing{"KeypadApplicationCodes", "\x1bOq\x1bOr\x1bOn\x1bOs\x1bOk\x1bOm\x1bOj\x1bOo\x1bOp\x1bOy",
                "12.3+-*/09", kOrigin + 10, 0},
        // st outside keypad transmit mode: Ins, Del and Ctrl+End.
        Editing{"StInsertOtherMode", "abc\x1b[D\x1b[D\x1b[4hx", "axbc", kOrigin + 2, 0},
        Editing{"StDeleteOtherMode", "abc\x1b[D\x1b[P", "ab", kOrigin + 2, 0},
        Editing{"StCtrlEndOtherMode", "abcd\x1b[D\x1b[D\x1b[J", "ab", kOrigin + 2, 0}),
    [](const ::testing::TestParamInfo<Editing>& info) { return info.param.name; });

TEST(Editor, CursorShapeShowsInsertMode) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  EXPECT_EQ(s.screen().cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  s.send("1\x1b[2~");
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().cursorShape() != VTERM_PROP_CURSORSHAPE_UNDERLINE &&
           s.screen().cursorVisible();
  }));
  // The next line starts in overwrite mode again.
  s.send("4.2\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.screen().cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
}

// A line that ends in column 80 moves the cursor to column 1 of the next
// row at once; on row 24 that scrolls the text area.
TEST(Editor, LineEndingInColumn80) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  std::string text(80 - kFrequencyPrompt.size(), '7');
  s.send(text);
  ASSERT_TRUE(s.waitForCursor({24, 1})) << joined(s.picture());
  EXPECT_EQ(s.row(23), std::string(kFrequencyPrompt) + text);
  EXPECT_EQ(s.row(24), padded(""));
  EXPECT_EQ(s.row(22), padded(""));
  EXPECT_EQ(s.row(25), padded(""));
}

TEST(Editor, TheLineHolds255Characters) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send(std::string(255, '1'));
  // 26 + 255 cells from the prompt's first column: three rows further on.
  ASSERT_TRUE(s.waitForCursor({24, 26 + 255 - 240 + 1})) << joined(s.picture());
  EXPECT_EQ(s.bells(), 0);
  s.send("2");
  ASSERT_TRUE(s.waitFor([&] { return s.bells() == 1; }));
  s.send("\x1b[C");  // Right at the end of a full line
  ASSERT_TRUE(s.waitFor([&] { return s.bells() == 2; }));
  s.pump(50ms);
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, 42}));
  EXPECT_EQ(s.row(24), padded(std::string(41, '1')));
  EXPECT_EQ(s.row(21), std::string(kFrequencyPrompt) + std::string(54, '1'));
}

std::string keyRow() {
  std::string row;
  for (int k = 1; k <= 10; ++k) {
    row += std::to_string(k);
    row.resize(static_cast<std::size_t>(8 * k), ' ');
  }
  return row;
}

TEST(Editor, CtrlTShowsAndHidesTheKeyRow) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14");
  ASSERT_TRUE(s.waitForCursor({24, kOrigin + 2}));
  std::vector<std::string> before = s.picture();

  s.send("\x14");
  ASSERT_TRUE(s.waitFor([&] { return s.row(25) == keyRow(); })) << "[" << s.row(25) << "]";
  EXPECT_EQ(s.row(25).substr(72, 2), "10");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r), before[r - 1]) << "row " << r;
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, kOrigin + 2}));

  s.send("\x14");
  ASSERT_TRUE(s.waitFor([&] { return s.row(25) == padded(""); })) << "[" << s.row(25) << "]";
  EXPECT_EQ(joined(s.picture()), joined(before));
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, kOrigin + 2}));
  EXPECT_EQ(s.bells(), 0);
}

// The key row stays across lines and is drawn again by the results page's
// clearing; it is gone when the run ends.
TEST(Editor, KeyRowOutlivesTheLineAndGoesAtTheEnd) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x14");
  ASSERT_TRUE(runPass(s, kPass14MHz)) << joined(s.picture());
  std::vector<std::string> expected = repeatQuestionPicture(kPage14MHz);
  expected.back() = keyRow();
  EXPECT_EQ(joined(s.picture()), joined(expected));
  s.send("n\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0));
  EXPECT_EQ(s.row(25), padded(""));
  EXPECT_EQ(s.row(1), padded(kFarewell));
}

TEST(Break, CtrlCInTheMiddleOfTheText) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14\x1b[D");
  ASSERT_TRUE(s.waitForCursor({24, kOrigin + 1}));
  s.send("\x03");
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey)) << joined(s.picture());
  EXPECT_EQ(s.row(24), padded(std::string(kFrequencyPrompt) + "14*Break*"));
  EXPECT_EQ(s.row(25), padded(kHitAnyKey));
  EXPECT_TRUE(s.running());

  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(s.row(23), padded(std::string(kFrequencyPrompt) + "14*Break*"));
  EXPECT_EQ(s.row(24), padded(kHitAnyKey));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// On a 24-row terminal the key pause line would fall on the undrawn row 25:
// the picture moves up with it, as on a teletype.
TEST(Break, KeyPauseShowsOnATwentyFourRowTerminal) {
  PtySession s(SessionOptions{.rows = 24, .columns = 80});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14\x03");
  ASSERT_TRUE(s.waitForText(24, kHitAnyKey)) << joined(s.picture());
  EXPECT_EQ(s.row(23), padded(std::string(kFrequencyPrompt) + "14*Break*"));
  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(s.row(23), padded(kHitAnyKey));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Keys typed behind the break are dropped; only a key after the pause ends it.
TEST(Break, KeysTypedAheadOfThePauseAreDropped) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14\x03xyz\r");
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey)) << joined(s.picture());
  s.pump(200ms);
  EXPECT_TRUE(s.running());
  EXPECT_EQ(s.row(24), padded(std::string(kFrequencyPrompt) + "14*Break*"));
  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0));
}

// Ctrl-C typed while the results page is printed waits for the next line
// input: the page is complete and the break stands behind the question.
TEST(Break, CtrlCTypedAheadOfTheRepeatQuestion) {
  PtySession s;
  ASSERT_TRUE(answer(s, kFrequencyPrompt, "14.2"));
  ASSERT_TRUE(answer(s, kDiameterPrompt, "3"));
  ASSERT_TRUE(answer(s, kConductorPrompt, "1"));
  ASSERT_TRUE(answer(s, kLossPrompt, ""));
  ASSERT_TRUE(waitForPrompt(s, kPowerPrompt));
  s.send("100\r\x03");
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey)) << joined(s.picture());
  std::vector<std::string> expected = repeatQuestionPicture(kPage14MHz);
  expected[23] = padded(std::string(kRepeatQuestion) + "*Break*");
  expected[24] = padded(kHitAnyKey);
  EXPECT_EQ(joined(s.picture()), joined(expected));

  auto status = s.pressUntilExit("\r");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Keys typed while the program prints appear in the next line.
TEST(TypeAhead, AnswersTypedAheadAreTakenInOrder) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14.2\r3\r1\r\r100\r");
  ASSERT_TRUE(waitForPrompt(s, kRepeatQuestion)) << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(repeatQuestionPicture(kPage14MHz)));
}

}  // namespace
}  // namespace torvex::e2e
