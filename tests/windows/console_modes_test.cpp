// The console's modes, code page and cursor saved and put back, against a
// fake console that holds them as a real one does.
#include "platform/windows/console_modes.h"

#include <gtest/gtest.h>

#include "windows/fake_console.h"

namespace torvex {
namespace {

using namespace torvex::windows_test;

TEST(ConsoleModes, RunModesWhileRunningAndEverythingBackAfterwards) {
  FakeConsole console;
  ConsoleModes modes(console, kInput, kOutput);
  ASSERT_TRUE(modes.enter());
  const DWORD output = console.modes[kOutput];
  EXPECT_TRUE(output & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  EXPECT_TRUE(output & DISABLE_NEWLINE_AUTO_RETURN);
  EXPECT_TRUE(output & ENABLE_PROCESSED_OUTPUT);
  EXPECT_TRUE(output & ENABLE_WRAP_AT_EOL_OUTPUT);
  const DWORD input = console.modes[kInput];
  for (DWORD off : {ENABLE_LINE_INPUT, ENABLE_ECHO_INPUT, ENABLE_PROCESSED_INPUT, ENABLE_MOUSE_INPUT,
                    ENABLE_VIRTUAL_TERMINAL_INPUT}) {
    EXPECT_FALSE(input & off) << off;
  }
  EXPECT_TRUE(input & ENABLE_WINDOW_INPUT);
  EXPECT_EQ(input & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS),
            kCmdInput & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS));
  EXPECT_EQ(console.codePage, kUtf8CodePage);

  console.cursor = {100, FALSE};  // as the run leaves it
  modes.restore();
  EXPECT_EQ(console.modes[kInput], kCmdInput);
  EXPECT_EQ(console.modes[kOutput], kCmdOutput);
  EXPECT_EQ(console.codePage, 437u);
  EXPECT_EQ(console.cursor.dwSize, 25u);
  EXPECT_TRUE(console.cursor.bVisible);

  // Put back once; a second restore (an ending after a crash restore) changes nothing.
  const int changes = console.changes;
  modes.restore();
  EXPECT_EQ(console.changes, changes);
}

TEST(ConsoleModes, EnteredAgainStillGivesBackWhatWasFoundFirst) {
  FakeConsole console;
  ConsoleModes modes(console, kInput, kOutput);
  ASSERT_TRUE(modes.enter());
  ASSERT_TRUE(modes.enter());
  modes.restore();
  EXPECT_EQ(console.modes[kInput], kCmdInput);
  EXPECT_EQ(console.modes[kOutput], kCmdOutput);
  EXPECT_EQ(console.codePage, 437u);
}

// A console before Windows 10: no escape sequences, so the picture goes
// through its buffer calls; its output mode is left as it was, the keys and
// the code page are the run's, and everything is put back.
TEST(ConsoleModes, AConsoleThatRefusesTheSequencesIsDrawnThroughItsBuffer) {
  FakeConsole console;
  console.refusesTerminalSequences = true;
  ConsoleModes modes(console, kInput, kOutput);
  EXPECT_FALSE(modes.enter());
  EXPECT_EQ(console.modes[kOutput], kCmdOutput);
  EXPECT_FALSE(console.modes[kInput] & ENABLE_LINE_INPUT);
  EXPECT_TRUE(console.modes[kInput] & ENABLE_WINDOW_INPUT);
  EXPECT_EQ(console.codePage, kUtf8CodePage);
  modes.restore();
  EXPECT_EQ(console.modes[kInput], kCmdInput);
  EXPECT_EQ(console.modes[kOutput], kCmdOutput);
  EXPECT_EQ(console.codePage, 437u);
}

// A console that takes the sequences but refuses DISABLE_NEWLINE_AUTO_RETURN:
// the sequences alone, with the console's wrap at the end of line off so
// that the bottom row's last cell never scrolls the picture.
TEST(ConsoleModes, AConsoleRefusingTheNewlineModeGetsTheSequencesAlone) {
  FakeConsole console;
  console.refusesNewlineMode = true;
  ConsoleModes modes(console, kInput, kOutput);
  EXPECT_TRUE(modes.enter());
  const DWORD output = console.modes[kOutput];
  EXPECT_TRUE(output & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  EXPECT_TRUE(output & ENABLE_PROCESSED_OUTPUT);
  EXPECT_FALSE(output & DISABLE_NEWLINE_AUTO_RETURN);
  EXPECT_FALSE(output & ENABLE_WRAP_AT_EOL_OUTPUT);
  EXPECT_FALSE(console.modes[kInput] & ENABLE_LINE_INPUT);
  EXPECT_EQ(console.codePage, kUtf8CodePage);
  modes.restore();
  EXPECT_EQ(console.modes[kInput], kCmdInput);
  EXPECT_EQ(console.modes[kOutput], kCmdOutput);
  EXPECT_EQ(console.codePage, 437u);
}

// Either refusal, entered again (as a second enter does): the same step down
// each time, and what was found first put back.
TEST(ConsoleModes, TheStepDownIsTheSameWhenEnteredAgain) {
  for (bool sequences : {false, true}) {
    FakeConsole console;
    console.refusesTerminalSequences = !sequences;
    console.refusesNewlineMode = sequences;
    ConsoleModes modes(console, kInput, kOutput);
    EXPECT_EQ(modes.enter(), sequences);
    const DWORD output = console.modes[kOutput];
    EXPECT_EQ(modes.enter(), sequences);
    EXPECT_EQ(console.modes[kOutput], output);
    modes.restore();
    EXPECT_EQ(console.modes[kOutput], kCmdOutput) << sequences;
    EXPECT_EQ(console.modes[kInput], kCmdInput) << sequences;
  }
}

// Standard input or output redirected: only the console's other side changes.
TEST(ConsoleModes, OnlyTheSidesThatAreTheConsole) {
  struct Case {
    const char* name;
    HANDLE input;
    HANDLE display;
  };
  for (const Case& c : {Case{"keys redirected", nullptr, kOutput}, Case{"no display", kInput, nullptr}}) {
    FakeConsole console;
    ConsoleModes modes(console, c.input, c.display);
    ASSERT_TRUE(modes.enter()) << c.name;
    EXPECT_EQ(console.modes[kInput] != kCmdInput, c.input != nullptr) << c.name;
    EXPECT_EQ(console.modes[kOutput] != kCmdOutput, c.display != nullptr) << c.name;
    EXPECT_EQ(console.codePage, c.display ? kUtf8CodePage : 437u) << c.name;
    modes.restore();
    EXPECT_EQ(console.modes[kInput], kCmdInput) << c.name;
    EXPECT_EQ(console.modes[kOutput], kCmdOutput) << c.name;
    EXPECT_EQ(console.codePage, 437u) << c.name;
  }
}

// Ctrl-C as a key (a Windows console) or as the control event (Wine's):
// processed input off or on while torvex runs, whatever the console had,
// and the other keys alike; the mode found put back.
TEST(ConsoleModes, ProcessedInputOnlyWhereCtrlCComesAsTheControlEvent) {
  struct Case {
    CtrlC ctrlC;
    DWORD found;
    bool processed;
  };
  for (const Case& c : {Case{CtrlC::asKey, kCmdInput, false},
                        Case{CtrlC::asKey, kCmdInput & ~ENABLE_PROCESSED_INPUT, false},
                        Case{CtrlC::asControlEvent, kCmdInput, true},
                        Case{CtrlC::asControlEvent, kCmdInput & ~ENABLE_PROCESSED_INPUT, true}}) {
    const bool event = c.ctrlC == CtrlC::asControlEvent;
    FakeConsole console;
    console.modes[kInput] = c.found;
    ConsoleModes modes(console, kInput, kOutput, c.ctrlC);
    ASSERT_TRUE(modes.enter());
    const DWORD input = console.modes[kInput];
    EXPECT_EQ((input & ENABLE_PROCESSED_INPUT) != 0, c.processed) << event << " " << c.found;
    EXPECT_EQ(input & ~ENABLE_PROCESSED_INPUT,
              (kCmdInput & ~(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT)) |
                  ENABLE_WINDOW_INPUT)
        << event;
    modes.restore();
    EXPECT_EQ(console.modes[kInput], c.found) << event;
  }
}

TEST(ConsoleModes, AUtf8ConsoleKeepsItsCodePage) {
  FakeConsole console;
  console.codePage = kUtf8CodePage;
  ConsoleModes modes(console, kInput, kOutput);
  ASSERT_TRUE(modes.enter());
  modes.restore();
  EXPECT_EQ(console.codePage, kUtf8CodePage);
}

}  // namespace
}  // namespace torvex
