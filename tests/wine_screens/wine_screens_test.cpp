// The Windows build under Wine on a pseudo-terminal beside the Linux build
// on another, both given the same keys: each final screen the same cell for
// cell (characters, plain colours, cursor) and both runs ending alike.
// Wine's console repaints in its own way, so the screens are compared, not
// the bytes. Run by tools/test-windows with TORVEX_WINE_RUN (tools/wine-run),
// TORVEX_WINE_PREFIX and TORVEX_EXE (torvex.exe) in the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pty_session.h"
#include "session_screens.h"
#include "windows_sessions.h"

extern char** environ;

namespace torvex::e2e {
namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Wine, WineScreens, ::testing::ValuesIn(windowsSessions()),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace torvex::e2e
