// The dialogue on an 80x25 terminal: the pictures of a whole run, the answers
// that are rejected, results that overflow their fields, a failure that ends
// the run, and changes of the terminal's size.
#include <gtest/gtest.h>

#include <vterm.h>

#include <functional>

#include "expected_screens.h"
#include "platform/protocol/shown_part.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

std::vector<std::string> rowsFrom(const PtySession& s, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(s.row(r));
  return rows;
}

std::vector<std::string> paddedRows(const std::vector<std::string>& texts) {
  std::vector<std::string> rows;
  for (const std::string& t : texts) rows.push_back(padded(t));
  return rows;
}

TEST(WholeRun, IntroductionPassRepeatAndFarewell) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(introductionPicture()));
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, 27}));
  EXPECT_EQ(s.screen().cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_TRUE(s.screen().plainCell(r, c)) << r << "," << c;

  ASSERT_TRUE(runPass(s, kPass14MHz)) << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(repeatQuestionPicture(kPage14MHz)));
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, 59}));

  // "y": a new pass on a cleared screen, without the introduction.
  s.send("y\r");
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  std::vector<std::string> second = textArea({""}, kFrequencyPrompt);
  second.push_back(padded(""));
  EXPECT_EQ(joined(s.picture()), joined(second));
  EXPECT_EQ(s.cursor(), (TerminalCursor{2, 27}));

  ASSERT_TRUE(runPass(s, kPass14MHz));
  s.send("n\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  std::vector<std::string> farewell = textArea({}, kFarewell);
  farewell.push_back(padded(""));
  EXPECT_EQ(joined(s.picture()), joined(farewell));
  EXPECT_EQ(s.cursor(), (TerminalCursor{2, 1}));
  EXPECT_EQ(terminalRestoredProblems(s), "");
  EXPECT_EQ(strayControls(s.raw()), std::vector<std::string>{});
}

// Answers to the repeat question other than y or Y end the run.
TEST(WholeRun, RepeatAnswersThatEndTheRun) {
  for (const char* reply : {"Y", " y ", "yes", "N", "\"y \"", ""}) {
    SCOPED_TRACE(std::string("answer [") + reply + "]");
    PtySession s;
    ASSERT_TRUE(runPass(s, kPass14MHz));
    s.send(std::string(reply) + "\r");
    bool repeats = std::string_view(reply) == "Y" || std::string_view(reply) == " y ";
    if (repeats) {
      ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
      EXPECT_EQ(s.cursor().row, 2);
    } else {
      auto status = s.waitExit();
      ASSERT_TRUE(status);
      EXPECT_EQ(*status, ExitStatus::code(0));
      EXPECT_EQ(s.row(1), padded(kFarewell));
    }
  }
}

TEST(WholeRun, OverflowingFieldsAndTheWrappedLossLine) {
  PtySession s;
  ASSERT_TRUE(runPass(s, kPassOverflowing)) << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(repeatQuestionPicture(kPageOverflowing)));
  // The 81-character loss line takes two rows, so the heading has left the
  // screen too.
  EXPECT_EQ(s.row(1), padded(kVersionLine));
  EXPECT_EQ(s.row(14), kPageOverflowing[11].substr(0, 80));
  EXPECT_EQ(s.row(15), padded(")"));
}

struct Rejection {
  const char* name;
  std::vector<std::string> before;  // answers that lead to the prompt
  std::string_view prompt;
  std::string typed;
  std::vector<std::string> after;  // rows below the answer row, the prompt again last
};

void PrintTo(const Rejection& c, std::ostream* os) { *os << c.name; }

class Rejections : public ::testing::TestWithParam<Rejection> {};

TEST_P(Rejections, ShowTheirRowsAndAskAgain) {
  const Rejection& c = GetParam();
  PtySession s;
  const std::string_view prompts[] = {kFrequencyPrompt, kDiameterPrompt, kConductorPrompt,
                                      kLossPrompt, kPowerPrompt};
  for (std::size_t i = 0; i < c.before.size(); ++i) ASSERT_TRUE(answer(s, prompts[i], c.before[i]));
  ASSERT_TRUE(answer(s, c.prompt, c.typed));
  std::vector<std::string> expected = {std::string(c.prompt) + c.typed};
  expected.insert(expected.end(), c.after.begin(), c.after.end());
  int first = 25 - static_cast<int>(expected.size());
  s.waitFor([&] {
    return s.cursor() == TerminalCursor{24, static_cast<int>(c.prompt.size()) + 1} &&
           rowsFrom(s, first, 24) == paddedRows(expected);
  });
  EXPECT_EQ(joined(rowsFrom(s, first, 24)), joined(paddedRows(expected)));
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, static_cast<int>(c.prompt.size()) + 1}));
  EXPECT_EQ(s.row(25), padded(""));
  EXPECT_TRUE(s.running());
}

const std::vector<std::string> k14MHz = {"14.2"};
const std::vector<std::string> kTo14MHzLoss = {"14.2", "3", "1"};
const std::string kWarningLine(kWarning);

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Rejections,
    ::testing::Values(
        Rejection{"NotANumber", {}, kFrequencyPrompt, "abc",
                  {"", std::string(kRedo), std::string(kFrequencyPrompt)}},
        Rejection{"TwoItems", {}, kFrequencyPrompt, "1,2",
                  {"", std::string(kRedo), std::string(kFrequencyPrompt)}},
        Rejection{"TooLarge", {}, kFrequencyPrompt, "1E39",
                  {"", "Overflow", std::string(kRedo), std::string(kFrequencyPrompt)}},
        Rejection{"BrokenSuffix", {}, kFrequencyPrompt, "5.5%",
                  {"", "Type mismatch", std::string(kRedo), std::string(kFrequencyPrompt)}},
        Rejection{"FrequencyAboveRange", {}, kFrequencyPrompt, "301",
                  {std::string(kFrequencyPrompt)}},
        Rejection{"FrequencyBelowRange", {}, kFrequencyPrompt, "0.5",
                  {std::string(kFrequencyPrompt)}},
        Rejection{"DiameterZero", k14MHz, kDiameterPrompt, "0",
                  {kWarningLine, std::string(kDiameterPrompt)}},
        Rejection{"DiameterNegative", k14MHz, kDiameterPrompt, "-3",
                  {kWarningLine, std::string(kDiameterPrompt)}},
        Rejection{"DiameterOverOneWavelength", k14MHz, kDiameterPrompt, "23",
                  {kWarningLine, std::string(kDiameterPrompt)}},
        Rejection{"DiameterWhoseAreaOverflows", k14MHz, kDiameterPrompt, "1E20",
                  {kWarningLine, std::string(kDiameterPrompt)}},
        Rejection{"ConductorZero", {"14.2", "3"}, kConductorPrompt, "0",
                  {std::string(kConductorPrompt)}},
        Rejection{"NegativeExtraLoss", kTo14MHzLoss, kLossPrompt, "-1",
                  {std::string(kLossLine1), std::string(kLossLine2), std::string(kLossPrompt)}},
        Rejection{"PowerEmpty", {"14.2", "3", "1", ""}, kPowerPrompt, "",
                  {std::string(kPowerPrompt)}}),
    [](const ::testing::TestParamInfo<Rejection>& info) { return info.param.name; });

// The largest diameter at 14.2 MHz is accepted: the conductor prompt follows.
// A whole pass typed before torvex takes the terminal, while it still has
// the shell's settings (Enter arrives as a line feed): each Enter is an
// Enter, and the run ends as typed. Ctrl+J typed later still does nothing.
TEST(TypedAhead, APassTypedUnderTheShellsSettings) {
  PtySession s(SessionOptions{.command = {"/bin/sh", "-c", "sleep 0.3; exec " TORVEX_BINARY},
                              .environment = {"PATH=/usr/bin:/bin"}});
  s.send("14.2\r3\r1\r\r100\r");
  ASSERT_TRUE(s.waitForText(24, kRepeatQuestion)) << joined(s.picture());
  s.send("n\n");
  s.pump(100ms);
  EXPECT_TRUE(s.running());
  s.send("\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

TEST(Dialogue, DiameterAtTheLimitIsAccepted) {
  PtySession s;
  ASSERT_TRUE(answer(s, kFrequencyPrompt, "14.2"));
  ASSERT_TRUE(answer(s, kDiameterPrompt, "22"));
  ASSERT_TRUE(waitForPrompt(s, kConductorPrompt)) << joined(s.picture());
  EXPECT_EQ(joined(rowsFrom(s, 20, 24)),
            joined(paddedRows({std::string(kFrequencyPrompt) + "14.2", std::string(kHint14MHz),
                               std::string(kHintEnd), std::string(kDiameterPrompt) + "22",
                               std::string(kConductorPrompt)})));
}

struct Fault {
  const char* name;
  PassAnswers answers;
  const char* report;  // the whole report line
};

void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }

class Faults : public ::testing::TestWithParam<Fault> {};

// The report goes to the terminal as a plain stream: a line feed on row 25
// scrolls all 25 rows.
TEST_P(Faults, ReportWaitForAKeyAndEndWithStatusOne) {
  const Fault& c = GetParam();
  PtySession s;
  const PassAnswers& a = c.answers;
  ASSERT_TRUE(answer(s, kFrequencyPrompt, a.frequency));
  ASSERT_TRUE(answer(s, kDiameterPrompt, a.diameter));
  ASSERT_TRUE(answer(s, kConductorPrompt, a.conductor));
  ASSERT_TRUE(answer(s, kLossPrompt, a.loss));
  // An Enter typed ahead of the key pause is dropped: it does not end it.
  ASSERT_TRUE(answer(s, kPowerPrompt, a.power + "\r"));
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey)) << joined(s.picture());
  s.pump(200ms);
  EXPECT_EQ(s.row(21), padded(std::string(kPowerPrompt) + a.power));
  EXPECT_EQ(s.row(22), padded(""));
  EXPECT_EQ(s.row(23), padded(c.report));
  EXPECT_EQ(s.row(24), padded(""));
  EXPECT_EQ(s.row(25), padded(kHitAnyKey));
  EXPECT_TRUE(s.running());

  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(1)) << describe(*status);
  EXPECT_EQ(s.row(22), padded(c.report)) << joined(s.picture());
  EXPECT_EQ(s.row(24), padded(kHitAnyKey));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Faults,
    ::testing::Values(
        // Both resistances are stored as zero: zero divided by zero.
        Fault{"BothResistancesZero", {"1", "1E-10", "1E38", "", "100"},
              "Overflow in module TORVEX   at address 1000:043E"},
        // Radiation resistance zero, loss resistance not: 100 / 0.
        Fault{"RadiationResistanceZero", {"1", "1E-10", "1", "", "100"},
              "Division by zero in module TORVEX   at address 1000:0470"},
        // The efficiency lies below 2^-149 and is stored as +0: 100 / 0.
        Fault{"EfficiencyBelowSmallestSubnormal",
              {"5.502", "0.0001", "4.7347E-31", "0", "6.18689E-12"},
              "Division by zero in module TORVEX   at address 1000:0470"},
        // The shape ratio lies below 2^-149 and is stored as +0: ln 0.
        Fault{"ShapeRatioBelowSmallestSubnormal",
              {"1E+02", "5E-10", "6.3744181E+37", "0.004", "1.2E+19"},
              "Illegal function call in module TORVEX   at address 1000:04EE"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

// A window-size change redraws the whole picture. The emulator's own cells
// are wiped first, so what shows afterwards was drawn again by torvex.
TEST(TerminalSize, ResizeRedrawsThePicture) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14");
  ASSERT_TRUE(s.waitForCursor({24, 29}));
  std::vector<std::string> before = s.picture();

  s.screen().feed("\x1b[H\x1b[2J");
  s.resize(25, 100);
  ASSERT_TRUE(s.waitFor([&] { return s.row(24).substr(0, 80) == before[23]; }))
      << joined(s.picture());
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r).substr(0, 80), before[r - 1]) << "row " << r;
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, 29}));

  // Typing goes on where it stood.
  s.send("\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.row(21).substr(0, 80), padded(std::string(kFrequencyPrompt) + "14"));
}

// The part of an 80x25 picture that a smaller terminal shows (shownPart):
// its rows and columns from the reference's picture and cursor.
ShownPart partOf(const PtySession& reference, int rows, int columns) {
  TerminalCursor at = reference.cursor();
  return shownPart(rows, columns, {at.row, at.column}, reference.row(25) != padded(""));
}

std::vector<std::string> partShown(const PtySession& reference, int rows, int columns) {
  ShownPart part = partOf(reference, rows, columns);
  std::vector<std::string> shown;
  for (int r = 1; r <= rows; ++r)
    shown.push_back(reference.row(r + part.rowsAbove).substr(static_cast<std::size_t>(part.columnsLeft),
                                                             static_cast<std::size_t>(columns)));
  return shown;
}

// Smaller terminals, with the key row off and on: at each step the rows and
// columns around the cursor of the 80x25 picture on the same keys (the key
// row among them while it is on, at 80x24 rows 2-25), and the cursor on its
// cell. The steps: the introduction, a scroll, an answer typed past every
// terminal's last column, "Redo from start", the results page with its
// question.
TEST(TerminalSize, SmallerTerminalsShowTheCursorsPartOfThePicture) {
  struct Size {
    int rows, columns;
  };
  struct Step {
    std::string keys;
    std::function<bool(PtySession&)> settled;
  };
  const std::vector<Step> steps = {
      {"", [](PtySession& s) { return waitForPrompt(s, kFrequencyPrompt); }},
      {"14.2\r", [](PtySession& s) { return waitForPrompt(s, kDiameterPrompt); }},
      {std::string(40, '7'),
       [](PtySession& s) { return s.waitForCursor({24, static_cast<int>(kDiameterPrompt.size()) + 41}); }},
      {"\x1b" "abc\r",
       [](PtySession& s) { return s.waitForText(23, kRedo) && waitForPrompt(s, kDiameterPrompt); }},
      {"3\r1\r\r100\r", [](PtySession& s) { return waitForPrompt(s, kRepeatQuestion); }},
  };
  for (Size size : {Size{24, 80}, Size{23, 80}, Size{15, 58}, Size{23, 70}, Size{10, 40}}) {
    for (bool keyRow : {false, true}) {
      SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                   (keyRow ? ", key row on" : ""));
      PtySession reference;
      PtySession small(SessionOptions{.rows = size.rows, .columns = size.columns});
      for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string keys = steps[i].keys;
        if (i == 1 && keyRow) keys = "\x14" + keys;  // Ctrl+T
        reference.send(keys);
        small.send(keys);
        ASSERT_TRUE(steps[i].settled(reference)) << "step " << i << "\n" << joined(reference.picture());
        std::vector<std::string> expected = partShown(reference, size.rows, size.columns);
        ASSERT_TRUE(small.waitFor([&] { return small.picture() == expected; }))
            << "step " << i << "\n" << joined(small.picture()) << "wanted\n" << joined(expected);
        ShownPart part = partOf(reference, size.rows, size.columns);
        EXPECT_EQ(small.cursor(), (TerminalCursor{reference.cursor().row - part.rowsAbove,
                                                  reference.cursor().column - part.columnsLeft}))
            << "step " << i;
      }
    }
  }
}

// On a larger terminal the 80x25 picture stands in the top left corner.
TEST(TerminalSize, LargerTerminal) {
  PtySession s(SessionOptions{.rows = 30, .columns = 100});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  std::vector<std::string> expected;
  for (const std::string& row : introductionPicture()) expected.push_back(padded(row, 100));
  while (expected.size() < 30) expected.push_back(padded("", 100));
  EXPECT_EQ(joined(s.picture()), joined(expected));
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, 27}));
}

// Shrunk to 24 rows under a running dialogue with the key row on: rows 2-25.
TEST(TerminalSize, ShrinkToTwentyFourRows) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("\x14");
  ASSERT_TRUE(s.waitForText(25, "10"));
  std::vector<std::string> before = s.picture();
  s.screen().feed("\x1b[H\x1b[2J");
  s.resize(24, 80);
  std::vector<std::string> shown(before.begin() + 1, before.end());
  ASSERT_TRUE(s.waitFor([&] { return s.picture() == shown; })) << joined(s.picture());
  EXPECT_EQ(s.cursor(), (TerminalCursor{23, 27}));
}

// A smaller terminal does not stop the dialogue from working.
TEST(TerminalSize, SmallTerminalStillRunsAPass) {
  PtySession s(SessionOptions{.rows = 20, .columns = 60});
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.send("14.2\r3\r1\r\r100\rn\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

}  // namespace
}  // namespace torvex::e2e
