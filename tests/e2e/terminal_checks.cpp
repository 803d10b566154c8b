/*
 * Judges a run by the raw bytes it wrote and the state the emulator and termios ended in, and
 * drives the dialogue that produces them. skipEscape is the common scanner: the CSI, OSC and
 * stray-byte lists are built on it, and the cursor colour and style lists on those.
 * terminalRestoredProblems joins such findings with the emulator's state into one text, empty when
 * nothing is wrong. The dialogue helpers wait for a prompt before they type, so answers must be
 * given in prompt order.
 */
#include "terminal_checks.h"

#include <sys/mman.h>
#include <unistd.h>
#include <vterm.h>

#include "expected_screens.h"
#include "platform/protocol/escape_sequences.h"

#include <cstdio>

namespace torvex::e2e {

namespace {

constexpr char kEsc = 0x1b;

// Skips an escape sequence that starts at raw[i] (an ESC); returns the index
// behind it and, for ESC [, its body.
std::size_t skipEscape(std::string_view raw, std::size_t i, std::string* csi) {
  ++i;
  if (i >= raw.size()) return i;
  char kind = raw[i++];
  if (kind == '[') {
    // The body runs through the final byte, 0x40 to 0x7e: ESC [ 1 ; 5 H gives "1;5H". One cut off
    // by the end of the capture has no final byte in it.
    std::size_t start = i;
    while (i < raw.size() && (raw[i] < 0x40 || raw[i] > 0x7e)) ++i;
    if (i < raw.size()) ++i;
    if (csi) *csi = std::string(raw.substr(start, i - start));
    return i;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {  // strings up to BEL or ST
    while (i < raw.size()) {
      if (raw[i] == 0x07) return i + 1;
      if (raw[i] == kEsc && i + 1 < raw.size() && raw[i + 1] == '\\') return i + 2;
      ++i;
    }
    return i;
  }
  while (kind >= 0x20 && kind <= 0x2f && i < raw.size()) kind = raw[i++];  // intermediates
  return i;
}

// The last setting ('h' or 'l') of the private mode `mode`, or 0 when never set.
char lastPrivateMode(const std::vector<std::string>& seqs, int mode) {
  // One sequence may name several modes: "?7;25l" is cut to "7;25" and each number is compared
  // whole, so mode 2 does not match 25. Later matches overwrite earlier ones.
  char last = 0;
  for (const std::string& s : seqs) {
    if (s.size() < 2 || s[0] != '?' || (s.back() != 'h' && s.back() != 'l')) continue;
    std::string params = s.substr(1, s.size() - 2);
    std::size_t pos = 0;
    while (pos <= params.size()) {
      std::size_t end = params.find(';', pos);
      if (end == std::string::npos) end = params.size();
      if (params.substr(pos, end - pos) == std::to_string(mode)) last = s.back();
      pos = end + 1;
    }
  }
  return last;
}

// Sequences with a private prefix are passed over, so ">4;2m" is not taken for an attribute
// setting. The result points into seqs, which must outlive it, and is null when none matches.
const std::string* lastWithFinal(const std::vector<std::string>& seqs, char final) {
  const std::string* last = nullptr;
  for (const std::string& s : seqs) {
    if (!s.empty() && s.back() == final && s[0] != '?' && s[0] != '>' && s[0] != '<' &&
        s[0] != '=')
      last = &s;
  }
  return last;
}

// The last of the keypad settings ESC = (application) and ESC > (numeric),
// or 0 when neither was sent.
char lastKeypadSetting(std::string_view raw) {
  char last = 0;
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] == kEsc && (raw[i + 1] == '=' || raw[i + 1] == '>')) last = raw[i + 1];
  }
  return last;
}

}  // namespace

std::vector<std::string> oscStrings(std::string_view raw) {
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != kEsc || i + 1 >= raw.size() || raw[i + 1] != ']') continue;
    std::size_t end = skipEscape(raw, i, nullptr);
    std::string_view body = raw.substr(i + 2, end - i - 2);
    if (body.ends_with("\x1b\\")) body.remove_suffix(2);
    else if (body.ends_with('\a')) body.remove_suffix(1);
    strings.emplace_back(body);
    // The loop adds one itself, so i stops on the last byte of the string just read and the next
    // round starts right behind it.
    i = end - 1;
  }
  return strings;
}

std::vector<std::string> cursorColourControls(std::string_view raw) {
  std::vector<std::string> controls;
  for (const std::string& s : oscStrings(raw)) {
    if (s == "112") controls.push_back("reset");
    else if (s.rfind("12;", 0) == 0 && s != "12;?") controls.push_back(s.substr(3));
  }
  return controls;
}

std::vector<std::string> cursorStyles(std::string_view raw) {
  std::vector<std::string> styles;
  for (const std::string& s : csiSequences(raw)) {
    if (s.size() >= 2 && s.substr(s.size() - 2) == " q") styles.push_back(s.substr(0, s.size() - 2));
  }
  return styles;
}

std::vector<std::string> csiSequences(std::string_view raw) {
  std::vector<std::string> seqs;
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != kEsc) {
      ++i;
      continue;
    }
    std::string body;
    i = skipEscape(raw, i, &body);
    if (!body.empty()) seqs.push_back(body);
  }
  return seqs;
}

std::vector<std::string> strayControls(std::string_view raw) {
  std::vector<std::string> stray;
  for (std::size_t i = 0; i < raw.size();) {
    // Unsigned, because the bytes of UTF-8 characters from 0x80 up would be negative in a signed
    // char and pass for controls below 0x20.
    unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == kEsc) {
      i = skipEscape(raw, i, nullptr);
      continue;
    }
    if ((c < 0x20 || c == 0x7f) && c != '\r' && c != '\n' && c != '\b' && c != 0x07) {
      char text[64];
      std::snprintf(text, sizeof text, "byte %d at offset %zu", c, i);
      stray.push_back(text);
    }
    ++i;
  }
  return stray;
}

std::string terminalRestoredProblems(const PtySession& session) {
  return terminalRestoredProblems(session, VTERM_PROP_CURSORSHAPE_BLOCK);
}

std::string terminalRestoredProblems(const PtySession& session, int cursorShape) {
  std::string problems;
  if (!sameTermios(session.termiosAtStart(), session.termiosNow()))
    problems += "termios of the terminal differs from before the run; ";
  std::vector<std::string> seqs = csiSequences(session.raw());
  // A mode that was never set yields 0 and counts as untouched, so only an explicit 'l' is a
  // problem.
  if (lastPrivateMode(seqs, 7) == 'l') problems += "autowrap left off; ";
  if (lastPrivateMode(seqs, 25) == 'l' || !session.screen().cursorVisible())
    problems += "cursor left hidden; ";
  // Whole-screen scrolling has three accepted spellings; with 24 rows they are "r", ";r" and
  // "1;24r".
  if (const std::string* region = lastWithFinal(seqs, 'r');
      region && *region != "r" && *region != ";r" &&
      *region != "1;" + std::to_string(session.screen().rows()) + "r")
    problems += "scroll region left as CSI " + *region + "; ";
  if (const std::string* sgr = lastWithFinal(seqs, 'm'); sgr && *sgr != "m" && *sgr != "0m")
    problems += "last attributes set were CSI " + *sgr + "; ";
  if (session.screen().altScreen()) problems += "alternate screen left on; ";
  if (session.screen().cursorShape() != cursorShape)
    problems += "cursor shape not put back; ";
  if (lastPrivateMode(seqs, 1) == 'h') problems += "cursor keys left in application mode; ";
  if (lastKeypadSetting(session.raw()) == '=') problems += "keypad left in application mode; ";
  // The last cursor colour sent must not be torvex's own: a stop before
  // torvex set its colour sends a restore first, so the first control
  // tells nothing.
  const std::string ownColour = cursorColourControls(torvex::sequence::kCursorColour.set).front();
  std::vector<std::string> colours = cursorColourControls(session.raw());
  if (!colours.empty() && colours.back() == ownColour)
    problems += "cursor colour left as " + colours.back() + "; ";
  return problems;
}

bool waitForTerminalTaken(PtySession& session) {
  return session.waitFor([&] {
    return !sameTermios(session.termiosAtStart(), session.termiosNow());
  });
}

bool waitForPrompt(PtySession& session, std::string_view prompt) {
  return session.waitFor([&] {
    TerminalCursor at = session.cursor();
    // Columns start at 1, so behind a prompt of 10 characters the cursor is in column 11. size()
    // counts bytes, so this holds for prompts of one-byte characters.
    return at.column == static_cast<int>(prompt.size()) + 1 &&
           session.row(at.row).compare(0, prompt.size(), prompt) == 0 &&
           session.screen().cursorVisible();
  });
}

bool answer(PtySession& session, std::string_view prompt, std::string_view text) {
  if (!waitForPrompt(session, prompt)) return false;
  session.send(std::string(text) + "\r");
  return true;
}

bool runPass(PtySession& session, const PassAnswers& a) {
  // The && chain stops at the first prompt that does not appear, so no later answer is typed into
  // the wrong question. An empty loss sends Enter alone.
  return answer(session, kFrequencyPrompt, a.frequency) &&
         answer(session, kDiameterPrompt, a.diameter) &&
         answer(session, kConductorPrompt, a.conductor) &&
         answer(session, kLossPrompt, a.loss) && answer(session, kPowerPrompt, a.power) &&
         waitForPrompt(session, kRepeatQuestion);
}

std::string trimmed(std::string_view row) {
  // A row of blanks alone has no such position and gives an empty string.
  std::size_t end = row.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? "" : row.substr(0, end + 1));
}

int fileWith(const std::string& bytes) {
  int fd = memfd_create("torvex-input", MFD_CLOEXEC);
  // A failed memfd_create shows here too, since writing to descriptor -1 fails even for zero
  // bytes.
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  // The write left the offset at the end; without going back a reader would find nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string contents(int fd) {
  std::string text;
  char buffer[4096];
  // The offset belongs to the open file and is shared with duplicates of the descriptor, so
  // reading here moves it for them too.
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace torvex::e2e
