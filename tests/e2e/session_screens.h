// The screens of a session played on the Linux build (a pseudo-terminal
// read by libvterm), step by step, in the form other builds' screens are
// compared with: each row's text and which cells are plain, and the cursor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "vterm_screen.h"
#include "windows_sessions.h"

namespace torvex::e2e {

// Whether a row of the screen holds `text`.
bool showing(const PtySession& s, std::string_view text);
// Reads until nothing more comes for `quiet`.
void settle(PtySession& s, Millis quiet);

// The rows, a mark for each cell (plain or not: light grey on black and the
// terminal's default colours are both plain) and the cursor. Bells are left
// out (Wine's console sounds none on the terminal).
std::string cells(const VtermScreen& screen);
inline std::string cells(const PtySession& s) { return cells(s.screen()); }

// Plays the steps on Linux, keeping the screen after each; false (with what
// was awaited) when a step's text does not show.
bool playOnLinux(PtySession& s, const Scenario& scenario, std::vector<std::string>& screens,
                 std::string& missed);

}  // namespace torvex::e2e
