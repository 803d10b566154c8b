// What torvex asks of the terminal and changes in it while it runs: the
// keypad transmit mode and a cursor colour that shows on black, set at start
// and undone at every ending and while stopped; the terminal's answers about
// its cursor, taken whenever and in whatever pieces they come (the shape
// given back as answered, the colour by its reset);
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
// The last answer of a terminal, which ends the wait for the others.
constexpr std::string_view kPrimaryAttributes = "\x1b[?6c";
constexpr std::string_view kLegend =
    "1       2       3       4       5       6       7       8       9       10";

int occurrences(std::string_view text, std::string_view part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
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
// cursor colour, set only once no answer can come any more (if the run
// lasts that long), is put back to the default.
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
  const std::vector<std::string> colours = cursorColourControls(s.raw());
  if (!colours.empty()) {
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours.back(), "reset");
  }
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Scrolls by a count (SU) go only to a terminal whose answers name one known
// to take them (libvterm names itself a VT100, type 0); one that answers
// nothing gets IND and DL, and the same pictures.
TEST(TerminalReplies, ScrollsByACountOnlyWhereTheAnswersNameATerminalTakingThem) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers" : "no answer");
    PtySession s(SessionOptions{.answersQueries = answers});
    ASSERT_TRUE(runPass(s, kPass14MHz)) << joined(s.picture());
    EXPECT_EQ(joined(s.picture()), joined(repeatQuestionPicture(kPage14MHz)));
    int scrollUps = 0;
    for (const std::string& sequence : csiSequences(s.raw())) scrollUps += sequence.back() == 'S';
    EXPECT_EQ(scrollUps > 0, answers) << scrollUps;
  }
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
  // The colour goes back by its reset, whatever colour the terminal answered.
  EXPECT_EQ(cursorColourControls(s.raw()).back(), "reset");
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

// Replies broken inside a control sequence, a string broken only at its
// end, and those of a terminal with 8-bit controls, while the answers are
// still awaited: none of it is typed into the first answer, and none ends
// the key pause of a break. (A string broken off inside leaves the rest as
// keys: the key decoder's and reply scanner's tables.)
class BrokenAnswers : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenAnswers, AreNoKeys) {
  const std::string reply = GetParam();
  {
    PtySession s(SessionOptions{.answersQueries = false});
    ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
    s.send(reply + "14.2\r");
    ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
    s.send(std::string(kPrimaryAttributes));
    EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
    s.signal(SIGTERM);
    ASSERT_TRUE(s.waitExit());
    EXPECT_EQ(terminalRestoredProblems(s), "");
  }
  PtySession s(SessionOptions{.answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x03");
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey));
  s.pump(300ms);  // past the short pause
  s.send(reply);
  s.pump(300ms);
  EXPECT_TRUE(s.running());
  s.send(std::string(kPrimaryAttributes));
  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BrokenAnswers,
    ::testing::Values("\x1bP1$r2 q\x1b[31m\x1b\\",
                      "\x1b[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24c",
                      "\x90" "1$r2 q\x9c", "\x9d" "12;rgb:ff/ff/ff\x9c", "\x9b?64;1;2c"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::to_string(info.index); });

// Lets `time` pass, the program's output read meanwhile (one pump ends at
// the first output).
void letPass(PtySession& s, Millis time) {
  const auto until = std::chrono::steady_clock::now() + time;
  for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now())
    s.pump(std::chrono::duration_cast<Millis>(until - now));
}

std::string attributesWith(int parameters) {
  std::string bytes = "\x1b[?64";
  for (int i = 0; i < parameters; ++i) bytes += ";1";
  return bytes + "c";
}

// Replies stretched, cut and broken as a hostile terminal sends them, with
// the first answer typed behind them: while the answers are awaited, and
// after (once the terminal has answered, or past the wait of a terminal
// that answers nothing). None of it is typed.
struct HostileReply {
  const char* name;
  std::string bytes;
  bool afterTheWait;  // a reply also when it comes after the wait
};

class HostileReplies : public ::testing::TestWithParam<HostileReply> {};

TEST_P(HostileReplies, AreNeverTyped) {
  for (bool after : {false, true}) {
    if (after && !GetParam().afterTheWait) continue;
    PtySession s(SessionOptions{.answersQueries = after});
    ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
    if (after) letPass(s, 1600ms);  // past the wait, whoever answered
    s.send(GetParam().bytes);
    s.send("14.2\r");
    ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << (after ? "after: " : "") << joined(s.picture());
    EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2")) << after;
    EXPECT_EQ(s.bells(), 0) << after;
    s.signal(SIGTERM);
    ASSERT_TRUE(s.waitExit());
    EXPECT_EQ(terminalRestoredProblems(s), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostileReplies,
    ::testing::Values(
        HostileReply{"Attributes550", attributesWith(550), true},
        HostileReply{"SecondaryAttributes550", "\x1b[>41;380" + attributesWith(550).substr(5), true},
        HostileReply{"ColourUnterminatedThenAttributes", "\x1b]12;rgb:ffff/0000/0000\x1b[?64;1c", false},
        HostileReply{"NulInAttributes", std::string("\x1b[?\0" "1;2c", 8), true},
        HostileReply{"CanInSecondaryAttributes", "\x1b[>41;\x18" "380;0c", true},
        HostileReply{"ModeReport", "\x1b[?1;2$y", true},
        HostileReply{"EightBitAttributes", "\x9b?64;1c", true}),
    [](const ::testing::TestParamInfo<HostileReply>& info) { return std::string(info.param.name); });

// The primary attributes cut in two across the end of the wait (the first
// piece 1.3 s after start, the rest 0.4 s later): read to their end, not
// typed; and the same with a pass typed ahead, where the ending waits for
// the rest, so that none of it is left for the shell.
TEST(TerminalReplies, AttributesCutAcrossTheEndOfTheWait) {
  for (bool passTypedAhead : {false, true}) {
    PtySession s(SessionOptions{.answersQueries = false});
    ASSERT_TRUE(waitForTerminalTaken(s));
    const auto started = std::chrono::steady_clock::now();
    if (passTypedAhead) s.send("14.2\r3\r1\r\r100\rn\r");
    letPass(s, 1300ms - std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - started));
    s.send("\x1b[?64;1;2");
    letPass(s, 400ms);
    s.send(";6;22c");
    if (passTypedAhead) {
      auto status = s.waitExit();
      ASSERT_TRUE(status) << joined(s.picture());
      EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
      EXPECT_EQ(s.unreadInput(), 0);
      EXPECT_EQ(terminalRestoredProblems(s), "");
      continue;
    }
    s.send("14.2\r");
    ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
    EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
    s.signal(SIGTERM);
    ASSERT_TRUE(s.waitExit());
  }
}

// The same at a stop 1.45 s after start, between the two pieces (the rest
// 0.7 s after the first): the stop waits for the rest, so that none of it
// is left for the shell while stopped.
TEST(TerminalReplies, AttributesCutByAStopAtTheEndOfTheWait) {
  PtySession s(SessionOptions{.likeAJob = true, .answersQueries = false});
  ASSERT_TRUE(waitForTerminalTaken(s));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  letPass(s, 1300ms - std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - started));
  s.send("\x1b[?64;1;2");
  letPass(s, 150ms);
  s.signal(SIGTSTP);
  letPass(s, 550ms);  // well past the wait, within a reply's silence
  s.send(";6;22c");
  ASSERT_TRUE(s.waitStopped());
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(terminalRestoredProblems(s), "");
  s.signal(SIGCONT);
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  s.send("14.2\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit());
}

// A pass typed ahead ends the run at once while a reply far longer than any
// other is still coming (the primary attributes with 10,000 parameters, and
// of 1 MB): it is read to its end before the terminal goes back.
class LongAnswerAtTheEnding : public ::testing::TestWithParam<int> {};

TEST_P(LongAnswerAtTheEnding, IsReadToItsEnd) {
  const std::string reply =
      attributesWith(GetParam() == 0 ? 10000 : 1 << 19);
  PtySession s(SessionOptions{.answersQueries = false});
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.send("14.2\r3\r1\r\r100\rn\r");
  s.send(reply);
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

INSTANTIATE_TEST_SUITE_P(Replies, LongAnswerAtTheEnding, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Attributes10000" : "Attributes1MB");
                         });

// Esc typed into the first answer while the answers are awaited: on a
// terminal whose answer comes 50 to 800 ms later, and on one that answers
// nothing, with the next key 50 ms to 1 s later. The Esc erases the field
// either way; the answer is no key, and no Alt+key comes of the Esc.
class EscapeWhileAwaited : public ::testing::TestWithParam<int> {};

TEST_P(EscapeWhileAwaited, ErasesTheField) {
  const Millis later(GetParam());
  for (bool answering : {true, false}) {
    PtySession s(SessionOptions{.answersQueries = false});
    ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
    s.send("12\x1b");
    letPass(s, later);
    if (answering) s.send(std::string(kPrimaryAttributes));
    s.send("3");
    ASSERT_TRUE(waitForPrompt(s, std::string(kFrequencyPrompt) + "3"))
        << answering << joined(s.picture());
    s.send(".5\r");
    ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << answering << joined(s.picture());
    EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "3.5")) << answering;
    EXPECT_EQ(s.bells(), 0) << answering;
    s.signal(SIGTERM);
    ASSERT_TRUE(s.waitExit());
  }
}

INSTANTIATE_TEST_SUITE_P(Delays, EscapeWhileAwaited, ::testing::Values(50, 300, 800),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "ms";
                         });

// The terminal answers late (a slow link) while a pass typed ahead ends
// the run at once: the answers are awaited and read before the terminal
// goes back, so none is left for the shell, and the cursor gets back the
// shape the terminal told.
class LateAnswers : public ::testing::TestWithParam<int> {};

TEST_P(LateAnswers, AreReadBeforeTheTerminalGoesBack) {
  PtySession s(SessionOptions{.answerDelay = Millis(GetParam())});
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.send("14.2\r3\r1\r\r100\rn\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  s.sendLateAnswers();
  s.pump(50ms);
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(cursorStyles(s.raw()).back(), "1");  // libvterm's own
  EXPECT_EQ(terminalRestoredProblems(s, VTERM_PROP_CURSORSHAPE_BLOCK), "");
}

INSTANTIATE_TEST_SUITE_P(Delays, LateAnswers, ::testing::Values(30, 200, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "ms";
                         });

// Ctrl-C at once and a key after the pause, the answers 0.8 s late: the
// same at the ending of a break.
TEST(LateAnswers, AfterABreak) {
  PtySession s(SessionOptions{.answerDelay = 800ms});
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.send("\x03");
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey));
  s.pump(300ms);
  s.send("x");
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  s.sendLateAnswers();
  s.pump(50ms);
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(terminalRestoredProblems(s, VTERM_PROP_CURSORSHAPE_BLOCK), "");
}

// The same at a stop: the answers due are taken before the shell gets the
// terminal, and the run goes on normally once continued.
TEST(LateAnswers, AtAStop) {
  PtySession s(SessionOptions{.likeAJob = true, .answerDelay = 300ms});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  s.sendLateAnswers();
  s.pump(50ms);
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(terminalRestoredProblems(s, VTERM_PROP_CURSORSHAPE_BLOCK), "");
  s.signal(SIGCONT);
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture()) << s.running();
  s.send("14.2\r3\r1\r\r100\rn\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
}

// A reply that never ends (the primary attributes, a parameter every
// 20 ms for as long as the run lasts): an ending signal ends the run and a
// stop stops it all the same, and the terminal is given back.
class EndlessReply : public ::testing::TestWithParam<int> {};

TEST_P(EndlessReply, SignalsActAllTheSame) {
  PtySession s(SessionOptions{.likeAJob = true, .answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x1b[?64");
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  bool signalled = false;
  bool stopped = false;
  while (s.running() && !stopped && std::chrono::steady_clock::now() < deadline) {
    s.send(";1");
    s.pump(20ms);  // the terminal's own pace
    if (!signalled && s.unreadInput() == 0) {  // torvex reads the reply
      s.signal(GetParam());
      signalled = true;
    }
    if (signalled && GetParam() == SIGTSTP) stopped = s.waitStopped(0ms);
  }
  ASSERT_TRUE(signalled);
  if (GetParam() == SIGTSTP) {
    ASSERT_TRUE(stopped) << joined(s.picture());
    EXPECT_EQ(terminalRestoredProblems(s), "");
    s.send("c");  // the reply's end, read once continued
    s.signal(SIGCONT);
    ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
    s.send("14.2\r");
    ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
    EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
    s.signal(SIGTERM);
  }
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::signal(GetParam() == SIGTSTP ? SIGTERM : GetParam())) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// A stop, and an ending signal while the stop still awaits the reply (the
// reply read on after the stop came): the run ends, and is not stopped.
TEST(EndlessReply, EndingSignalDuringAStopEndsTheRun) {
  PtySession s(SessionOptions{.likeAJob = true, .answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x1b[?64");
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  int signals = 0;
  bool stopped = false;
  while (s.running() && !stopped && std::chrono::steady_clock::now() < deadline) {
    s.send(";1");
    s.pump(20ms);
    if (signals < 2 && s.unreadInput() == 0) s.signal(signals++ == 0 ? SIGTSTP : SIGTERM);
    stopped = s.waitStopped(0ms);
  }
  ASSERT_FALSE(stopped);
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::signal(SIGTERM)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndlessReply, ::testing::Values(SIGTERM, SIGHUP, SIGTSTP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// The answer typed while a reply is half read (its first bytes read, its
// rest later): the byte that cannot belong to the reply breaks it off, and
// the answer is typed as it was.
TEST(TerminalReplies, AnswerTypedIntoAHalfReadReplyIsTyped) {
  PtySession s(SessionOptions{.answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x1bP1$r2");
  ASSERT_TRUE(s.waitFor([&] { return s.unreadInput() == 0; }));
  s.send("14.2\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit());
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// The time for replies on a terminal that answers nothing has run out once
// torvex sets its cursor colour: Home (which changes nothing in an empty
// field) is pressed until then.
bool waitForTheEndOfTheTimeForReplies(PtySession& s) {
  return s.waitFor([&] {
    if (!cursorColourControls(s.raw()).empty()) return true;
    s.send("\x1b[H");
    return false;
  });
}

// The last answer of a pass typed ahead and the start of a reply in one
// write, the reply's rest once torvex has read the first part: in the time
// for replies and after it, the reply cut after its Escape, after its
// introducer and in the middle. The ending reads it to its end: nothing of
// it is left for the shell.
struct CutAtTheEnding {
  const char* name;
  std::string reply;
  std::size_t cut;
  bool afterTheTime;
};

class ReplyCutAtTheEnding : public ::testing::TestWithParam<CutAtTheEnding> {};

TEST_P(ReplyCutAtTheEnding, IsReadToItsEnd) {
  const CutAtTheEnding& c = GetParam();
  PtySession s(SessionOptions{.answersQueries = false});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  if (c.afterTheTime) {
    ASSERT_TRUE(waitForTheEndOfTheTimeForReplies(s));
  }
  s.send("14.2\r3\r1\r\r100\r");
  ASSERT_TRUE(waitForPrompt(s, kRepeatQuestion)) << joined(s.picture());
  s.send("n\r" + c.reply.substr(0, c.cut));
  ASSERT_TRUE(s.waitFor([&] { return s.unreadInput() == 0 || !s.running(); }));
  ASSERT_TRUE(s.running()) << "ended with a reply begun";
  s.send(c.reply.substr(c.cut));
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

std::vector<CutAtTheEnding> cutsAtTheEnding() {
  const std::pair<const char*, std::string> replies[] = {
      {"Attributes", "\x1b[?64;1;2;6;22c"}, {"Shape", "\x1bP1$r2 q\x1b\\"}, {"EightBitAttributes", "\x9b?64;1;2;6;22c"}};
  std::vector<CutAtTheEnding> cuts;
  for (const auto& [name, reply] : replies) {
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, reply.size() / 2}) {
      for (bool after : {false, true}) cuts.push_back({name, reply, cut, after});
    }
  }
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyCutAtTheEnding, ::testing::ValuesIn(cutsAtTheEnding()),
                         [](const ::testing::TestParamInfo<CutAtTheEnding>& info) {
                           return std::string(info.param.name) + "CutAt" + std::to_string(info.param.cut) +
                                  (info.param.afterTheTime ? "AfterTheTime" : "InTheTime");
                         });

// Started with an ending signal ignored (nohup, a FIFO as input): the
// signal stays ignored, and the run goes on to its own end.
class IgnoredSignal : public ::testing::TestWithParam<int> {};

TEST_P(IgnoredSignal, StaysIgnored) {
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  const std::string ignore = "trap '' " + std::string(sigabbrev_np(GetParam())) + "; exec " TORVEX_BINARY;
  PtySession s(SessionOptions{.stdinFd = input[0], .command = {"/bin/sh", "-c", ignore}});
  close(input[0]);
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  s.signal(GetParam());
  const std::string answers = "14.2\r3\r1\r\r100\rn\r";
  ASSERT_EQ(write(input[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(input[1]);
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal, ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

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
