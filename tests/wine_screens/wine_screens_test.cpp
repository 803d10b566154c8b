// The Windows build under Wine on a pseudo-terminal beside the Linux build
// on another, both given the same keys: each final screen the same cell for
// cell (characters, plain colours, cursor) and both runs ending alike.
// Wine's console repaints in its own way, so the screens are compared, not
// the bytes. Run by tools/test-windows with TORVEX_WINE_RUN (tools/wine-run),
// TORVEX_WINE_PREFIX and TORVEX_EXE (torvex.exe) in the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "pty_session.h"

extern char** environ;

namespace torvex::e2e {
namespace {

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

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

SessionOptions windowsRun() {
  SessionOptions options;
  options.command = {environmentValue("TORVEX_WINE_RUN"), environmentValue("TORVEX_WINE_PREFIX"),
                     environmentValue("TORVEX_EXE")};
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    for (const char* kept : {"PATH=", "HOME=", "USER=", "LANG="}) {
      if (variable.rfind(kept, 0) == 0) options.environment.push_back(variable);
    }
  }
  options.environment.push_back("WINEDEBUG=-all");
  options.environment.push_back("TERM=xterm");
  return options;
}

bool showing(const PtySession& s, std::string_view text) {
  for (const std::string& row : s.picture()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// Reads until nothing more comes for a while.
void settle(PtySession& s, Millis quiet) {
  for (int i = 0; i < 100; ++i) {
    const std::size_t before = s.raw().size();
    s.pump(quiet);
    if (s.raw().size() == before) return;
  }
}

std::string cells(const PtySession& s) {
  std::ostringstream text;
  for (int r = 1; r <= s.screen().rows(); ++r) {
    text << s.row(r) << "|";
    // Wine's console shows light grey on black in the terminal's default
    // colours: a plain cell either way.
    for (int c = 1; c <= s.screen().columns(); ++c) text << (s.screen().plainCell(r, c) ? '.' : '#');
    text << "\n";
  }
  // Wine's console sounds no bell on the terminal: the bells are left out.
  text << "cursor " << s.cursor().row << "," << s.cursor().column;
  return text.str();
}

// Plays the steps on Linux, keeping the screen after each; false (with what
// was awaited) when a step's text does not show.
bool playOnLinux(PtySession& s, const Scenario& scenario, std::vector<std::string>& screens,
                 std::string& missed) {
  for (const Step& step : scenario.steps) {
    s.send(step.keys);
    if (!step.until.empty() && !s.waitFor([&] { return showing(s, step.until); })) {
      missed = std::string(step.until);
      return false;
    }
    settle(s, 150ms);
    screens.push_back(cells(s));
  }
  return true;
}

// Plays the steps under Wine, each awaited until the screen is Linux's (Wine
// takes its time on a busy machine); the index of the first step whose
// screen never came, or the number of steps.
std::size_t playUnderWine(PtySession& s, const Scenario& scenario, const std::vector<std::string>& screens) {
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    s.send(scenario.steps[i].keys);
    if (!s.waitFor([&] { return cells(s) == screens[i]; }, 30000ms)) return i;
    settle(s, 300ms);
  }
  return scenario.steps.size();
}

class WineScreens : public ::testing::TestWithParam<Scenario> {};

TEST_P(WineScreens, SameScreenAsLinux) {
  ASSERT_FALSE(environmentValue("TORVEX_EXE").empty()) << "TORVEX_EXE, TORVEX_WINE_RUN, TORVEX_WINE_PREFIX";
  const Scenario& scenario = GetParam();
  std::string missed;
  std::vector<std::string> screens;
  PtySession onLinux;
  ASSERT_TRUE(playOnLinux(onLinux, scenario, screens, missed)) << "Linux: no " << missed;
  PtySession windows(windowsRun());
  const std::size_t reached = playUnderWine(windows, scenario, screens);
  EXPECT_EQ(reached, scenario.steps.size()) << "the screen of step " << reached << " differs";
  EXPECT_EQ(cells(windows), screens.back());
  if (scenario.ends) {
    const std::optional<ExitStatus> linuxEnd = onLinux.waitExit();
    const std::optional<ExitStatus> windowsEnd = windows.waitExit(30000ms);
    ASSERT_TRUE(linuxEnd && windowsEnd);
    EXPECT_EQ(*windowsEnd, *linuxEnd) << describe(*windowsEnd) << " against " << describe(*linuxEnd);
  }
}

const Step kStart{"", kFrequencyPrompt};

INSTANTIATE_TEST_SUITE_P(
    Wine, WineScreens,
    ::testing::Values(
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
        Scenario{"KeyAfterTheBreakEndsTheRun",
                 {kStart, {"14", "14"}, {"\x03", kHitAnyKey}, {"x", ""}}, true},
        Scenario{"FailureReport",
                 {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                  {"3e38\r", kPowerPrompt}, {"100\r", kHitAnyKey}}},
        Scenario{"KeyAfterTheFailureEndsTheRun",
                 {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                  {"3e38\r", kPowerPrompt}, {"100\r", kHitAnyKey}, {" ", ""}}, true},
        Scenario{"TheFarewell",
                 {kStart, {"14.2\r", kDiameterPrompt}, {"3\r", kConductorPrompt}, {"1\r", kLossPrompt},
                  {"\r", kPowerPrompt}, {"100\r", "run the program again"}, {"n\r", ""}}, true}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace torvex::e2e
