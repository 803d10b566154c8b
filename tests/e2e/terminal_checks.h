// What the tests check about a run on the terminal: the bytes it wrote, the
// state it leaves the terminal in, and the steps of the dialogue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace torvex::e2e {

// A file descriptor reading `bytes` from their start, for a redirected
// standard input; -1 if it cannot be made.
int fileWith(const std::string& bytes);
// Everything in the file on `fd`, from its start.
std::string contents(int fd);

// Control sequences introduced by ESC [ (parameters and final byte, without
// the ESC [), in the order written.
std::vector<std::string> csiSequences(std::string_view raw);

// Operating system commands (ESC ] up to BEL or ST), without the ESC ] and
// the terminator, in the order written.
std::vector<std::string> oscStrings(std::string_view raw);
// The cursor colour controls written: the colour of each OSC 12 that sets
// one, "reset" for each OSC 112.
std::vector<std::string> cursorColourControls(std::string_view raw);
// The parameter of each DECSCUSR (CSI Ps SP q) written, in order.
std::vector<std::string> cursorStyles(std::string_view raw);

// Descriptions of the bytes below 32 (and 127) that stand outside escape
// sequences and are not CR, LF, BS or BEL; empty when there are none.
std::vector<std::string> strayControls(std::string_view raw);

// Empty when the terminal is back as the run found it: termios of the slave
// unchanged, autowrap on, whole-screen scrolling, cursor visible in its first
// shape, attributes reset, main screen, cursor keys and keypad in their
// normal mode, the cursor colour given back. Otherwise what is wrong.
std::string terminalRestoredProblems(const PtySession& session);
// The same with the cursor left in `cursorShape` (VTERM_PROP_CURSORSHAPE_*),
// the shape the terminal said it had.
std::string terminalRestoredProblems(const PtySession& session, int cursorShape);

// Waits until torvex has put the terminal into its own mode, so that keys
// sent from then on wait for it as typed keys.
bool waitForTerminalTaken(PtySession& session);
// Waits until the cursor stands behind `prompt` at the start of its row.
bool waitForPrompt(PtySession& session, std::string_view prompt);
// Waits for the prompt and answers it (the answer followed by Enter).
bool answer(PtySession& session, std::string_view prompt, std::string_view text);

// The five answers of a pass, in order; loss may be empty.
struct PassAnswers {
  std::string frequency;
  std::string diameter;
  std::string conductor;
  std::string loss;
  std::string power;
};
inline const PassAnswers kPass14MHz = {"14.2", "3", "1", "", "100"};
inline const PassAnswers kPassOverflowing = {"14.2", "0.01", "100", "1234567", "100"};

// Answers a whole pass and waits for the repeat question.
bool runPass(PtySession& session, const PassAnswers& answers);

// A row without its trailing blanks.
std::string trimmed(std::string_view row);

}  // namespace torvex::e2e
