// The interactive sessions torvex.exe is played under Wine
// (tests/wine_screens) and its escape-sequence painter in process
// (tests/e2e/console_drawing_vterm_test.cpp, tests/windows/): the keys as a
// terminal sends them, step by step.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screens.h"

namespace torvex::e2e {

// A step: keys typed, then the text the screen shows once they are taken.
struct Step {
  std::string keys;
  std::string_view until;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  bool ends = false;  // the last step ends the run
};

inline void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

inline const Step kStart{"", kFrequencyPrompt};

inline const std::vector<Scenario>& windowsSessions() {
  static const std::vector<Scenario> sessions = {
      Scenario{"Introduction", {kStart}},
      Scenario{"OnePassToTheResults",
               {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                {"\r", kPowerPrompt}, {"100\r", "run the program again"}}},
      Scenario{"EditingKeys",
               {kStart,
                {"abc\x1b[D\x1b[D\x1b[2~x\x1b[Hy\x1b[F\t|", ""},
                {"ab cd\x1b[1;5D\x1b[1;5D\x1b[3~\x1b[1;5C\x7f" "e\x08", ""},
                {"\x1b[H\x1b[C\x1b[C\x1b[1;5F!", ""},
                {"\x01\x1b[A\x1b[5~\x1b[11~z", ""}}},
      Scenario{"EnterAfterEditing",
               {kStart, {"1x4.2\x1b[D\x1b[D\x1b[D\x1b[D\x1b[3~\r", kDiameterPrompt}}},
      Scenario{"CtrlTShowsTheKeyRow", {kStart, {"14\x14", "14"}}},
      Scenario{"CtrlTHidesTheKeyRowAgain", {kStart, {"14\x14", "14"}, {"\x14" "2", "142"}}},
      // Wine turns Ctrl-C into a control event, and that drops the keys
      // typed ahead of it: they are typed before it, each to its own step.
      Scenario{"CtrlCBreaksWithAKeyPause", {kStart, {"14\x1b[D", "14"}, {"\x03", kHitAnyKey}}},
      Scenario{"KeyAfterTheBreakEndsTheRun", {kStart, {"14", "14"}, {"\x03", kHitAnyKey}, {"x", ""}}, true},
      Scenario{"FailureReport",
               {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                {"3e38\r", kPowerPrompt}, {"100\r", kHitAnyKey}}},
      Scenario{"KeyAfterTheFailureEndsTheRun",
               {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                {"3e38\r", kPowerPrompt}, {"100\r", kHitAnyKey}, {" ", ""}}, true},
      Scenario{"TheFarewell",
               {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                {"\r", kPowerPrompt}, {"100\r", "run the program again"}, {"n\r", ""}}, true},
  };
  return sessions;
}

}  // namespace torvex::e2e
