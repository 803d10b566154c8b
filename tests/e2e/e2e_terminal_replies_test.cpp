// What torvex asks of the terminal and changes in it while it runs: the
// keypad transmit mode and a cursor colour that shows on black, set at start
// and undone at every ending and while stopped; the terminal's answers about
// its cursor, given back exactly, whenever and in whatever pieces they come;
// the function-key row hidden at every ending and while stopped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <vterm.h>

#include "expected_screens.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

constexpr std::string_view kAskSecondaryAttributes = "\x1b[>c";
constexpr std::string_view kLegend =
    "1       2       3       4       5       6       7       8       9       10";

int occurrences(std::string_view text, std::string_view part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The cursor colour is set once the terminal has answered (alacritty answers
// the query with a colour sent behind it).
TEST(TerminalModes, KeypadTransmitAndCursorColourWhileRunning) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  const std::string& raw = s.raw();
  EXPECT_NE(raw.find("\x1b[?1h"), std::string::npos);
  EXPECT_NE(raw.find("\x1b="), std::string::npos);
  ASSERT_TRUE(s.waitFor([&] { return !cursorColourControls(raw).empty(); }));
  std::vector<std::string> colours = cursorColourControls(raw);
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_GT(raw.find("\x1b]12;#"), raw.find("\x1b[c"));
  EXPECT_NE(colours[0], "reset");
  EXPECT_EQ(occurrences(raw, kAskSecondaryAttributes), 1);
  s.send("\x03");
  ASSERT_TRUE(s.pressUntilExit("x"));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// No terminal answers: the first prompt comes as it always does, keys typed
// before it and an Alt+P typed while torvex still listens for answers all
// count as keys, and the end falls back to the terminal's defaults; the
// cursor colour, never set while answers could still come, is left alone.
TEST(TerminalReplies, NoneAtAll) {
  PtySession s(SessionOptions{.answersQueries = false});
  s.send("1");
  ASSERT_TRUE(waitForPrompt(s, std::string(kFrequencyPrompt) + "1"));
  s.send("\x1bP4.2\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
  EXPECT_EQ(s.bells(), 1);  // Alt+P
  s.send("3\r1\r\r100\rn\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(cursorStyles(s.raw()).back(), "0");
  EXPECT_EQ(cursorColourControls(s.raw()), std::vector<std::string>{});
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// The answers come after the first prompt, between typed keys, each cut in
// pieces with pauses longer than the wait for the rest of an Escape
// sequence; none of it is taken as keys, and the end gives the cursor back
// its shape and colour exactly.
TEST(TerminalReplies, AnsweredLateAndInPieces) {
  PtySession s(SessionOptions{.answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("1");
  for (std::string_view piece : {"\x1bP1$r", "3 q\x1b", "\\", "\x1b", "]12;rgb:12/34/56", "\a",
                                 "\x1b[>41;379;0c", "\x1b[?64;1;2c"}) {
    s.send(piece);
    s.pump(60ms);
  }
  s.send("4.2\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
  EXPECT_EQ(s.bells(), 0);
  s.send("3\r1\r\r100\rn\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(cursorStyles(s.raw()).back(), "3");
  EXPECT_EQ(cursorColourControls(s.raw()).back(), "rgb:12/34/56");
  EXPECT_EQ(terminalRestoredProblems(s, VTERM_PROP_CURSORSHAPE_UNDERLINE), "");
}

// An answer that comes during the key pause of a break does not end it.
TEST(TerminalReplies, LateAnswerIsNoKeyForTheKeyPause) {
  PtySession s(SessionOptions{.answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x03");
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey));
  s.pump(300ms);  // past the short pause
  s.send("\x1bP1$r2 q\x1b\\\x1b[?6c");
  s.pump(300ms);
  EXPECT_TRUE(s.running());
  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(cursorStyles(s.raw()).back(), "2");
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// The function-key row shown, then an ending from outside or a stop: the
// last row is blank afterwards, and the terminal is back as it was.
class KeyRowAtTheEnd : public ::testing::TestWithParam<int> {};

TEST_P(KeyRowAtTheEnd, IsHidden) {
  PtySession s(SessionOptions{.likeAJob = GetParam() == SIGTSTP});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x14");
  ASSERT_TRUE(s.waitForText(25, kLegend));
  s.signal(GetParam());
  if (GetParam() == SIGTSTP) {
    ASSERT_TRUE(s.waitStopped());
    EXPECT_EQ(s.row(25), padded(""));
    EXPECT_EQ(terminalRestoredProblems(s), "");
    s.signal(SIGCONT);
    ASSERT_TRUE(s.waitForText(25, kLegend)) << joined(s.picture());
    EXPECT_TRUE(waitForPrompt(s, kFrequencyPrompt));
    s.signal(SIGTERM);
  }
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->signalled) << describe(*status);
  EXPECT_EQ(s.row(25), padded(""));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, KeyRowAtTheEnd,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// Standard output a pipe whose reader leaves while the key row is shown.
TEST(KeyRowAtTheEnd, BrokenPipe) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  PtySession s(SessionOptions{.stdoutFd = fds[1]});
  close(fds[1]);
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.send("\x14");
  ASSERT_TRUE(s.waitForText(25, kLegend)) << joined(s.picture());
  close(fds[0]);
  s.send("14.2\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::signal(SIGPIPE)) << describe(*status);
  EXPECT_EQ(s.row(25), padded(""));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

}  // namespace
}  // namespace torvex::e2e
