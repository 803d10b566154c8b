/*
 * Plays a scripted session on a pseudo-terminal and keeps the screen after each step as text that
 * can be compared. Each step runs in a fixed order: keys sent, awaited text seen, output settled,
 * picture taken.
 */
#include "session_screens.h"

#include <sstream>

namespace torvex::e2e {

bool showing(const PtySession& s, std::string_view text) {
  for (const std::string& row : s.picture()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

void settle(PtySession& s, Millis quiet) {
  // A round that leaves the byte count unchanged ends the wait; the cap of 100 rounds ends it when
  // output keeps coming.
  for (int i = 0; i < 100; ++i) {
    const std::size_t before = s.raw().size();
    s.pump(quiet);
    if (s.raw().size() == before) return;
  }
}

std::string cells(const VtermScreen& screen) {
  std::ostringstream text;
  for (int r = 1; r <= screen.rows(); ++r) {
    text << screen.row(r) << "|";
    for (int c = 1; c <= screen.columns(); ++c) text << (screen.plainCell(r, c) ? '.' : '#');
    text << "\n";
  }
  text << "cursor " << screen.cursor().row << "," << screen.cursor().column;
  return text.str();
}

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

}  // namespace torvex::e2e
