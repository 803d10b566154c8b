// The end of a run in a console window of its own, against the fake console:
// when it pauses, and what the pause writes, drops and waits for.
#include "platform/windows/ending_pause.h"

#include <gtest/gtest.h>

#include <string>

#include "windows/fake_console.h"

namespace torvex {
namespace {

using namespace torvex::windows_test;

TEST(EndingPause, OnlyAloneInAConsoleOfTheKeysAndTheDisplayAtTheRunsOwnEnd) {
  struct Case {
    const char* name;
    DWORD processes;
    bool consoleKeysAndDisplay;
    bool endedByItself;
    bool underWine;
    bool pauses;
  };
  const Case cases[] = {
      {"the Start menu, Explorer", 1, true, true, false, true},
      {"cmd, PowerShell, Windows Terminal", 2, true, true, false, false},
      {"started from a batch file in cmd", 3, true, true, false, false},
      {"keys or display redirected", 1, false, true, false, false},
      {"the window closed, Ctrl-C before the keys were torvex's", 1, true, false, false, false},
      {"Wine's console in a terminal", 1, true, true, true, false},
  };
  for (const Case& c : cases) {
    FakeConsole console;
    console.processes = c.processes;
    EXPECT_EQ(endsWithAPause(console, c.consoleKeysAndDisplay, c.endedByItself, c.underWine), c.pauses) << c.name;
  }
}

// The line below the last screen; the keys typed before it (the Enter that
// ended the run, its release) dropped; releases and modifier keys alone do
// not end the pause, the first key pressed does.
TEST(EndingPause, TheLineBelowTheScreenThenTheFirstKeyPressed) {
  FakeConsole console;
  console.processes = 1;
  console.typedAhead = {{false, VK_RETURN, 0, 13}, {true, 'X', 0, 'x'}};
  console.typed = {{false, VK_RETURN, 0, 13}, {true, VK_SHIFT, SHIFT_PRESSED, 0}, {true, 'Q', 0, 'q'},
                   {true, 'Z', 0, 'z'}};
  pauseAtTheEnd(console, kInput, kOutput, nullptr);
  EXPECT_EQ(console.written, "\r\n" + std::string(kClosingLine));
  EXPECT_EQ(console.keyEventsRead, 3);
  ASSERT_EQ(console.typed.size(), 1u);
  EXPECT_EQ(console.typed.front().virtualKey, 'Z');
}

// A console that fails (or the control handler's wake) ends the pause.
TEST(EndingPause, EndsWhenTheConsoleGivesNoMoreKeys) {
  FakeConsole console;
  pauseAtTheEnd(console, kInput, kOutput, nullptr);
  EXPECT_EQ(console.keyEventsRead, 0);
}

}  // namespace
}  // namespace torvex
