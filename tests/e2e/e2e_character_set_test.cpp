// The terminal's character set, as torvex finds it at start from where the
// cursor stands after a two-byte UTF-8 character: libvterm in UTF-8, and a
// terminal in an 8-bit set (libvterm given each byte as one Latin-1
// character, as xterm under LANG=C shows them). The same keys give the same
// screen cell for cell, each glyph in the terminal's set, and the 8-bit one
// is sent no byte 0x80-0x9F (a C1 control there) in a whole pass.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "expected_screens.h"
#include "platform/protocol/cp437.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t k = 1; k < size && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    points.push_back(cp);
    i += size;
  }
  return points;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The picture of a UTF-8 terminal as an 8-bit one shows it: each glyph as
// its Latin-1 byte.
std::vector<std::string> inLatin1(const std::vector<std::string>& picture) {
  std::vector<std::string> rows;
  for (const std::string& row : picture) {
    std::string shown;
    for (char32_t cp : codePoints(row)) {
      const std::optional<std::uint8_t> code = cp437Code(cp);
      appendUtf8(shown, code ? static_cast<unsigned char>(cp437Latin1(*code)[0]) : U'?');
    }
    rows.push_back(shown);
  }
  return rows;
}

int c1Bytes(std::string_view bytes) {
  int n = 0;
  for (unsigned char byte : bytes) n += byte >= 0x80 && byte <= 0x9F;
  return n;
}

// One run with the keys of both terminals: `ab`, Ctrl+A, `cd`, é; the key
// row on, Ins, Home and Ctrl+A inserted at the front; Enter ("Redo from
// start"); a whole pass, the key row off, and the end.
struct Played {
  std::vector<std::string> typed;   // the line typed
  TerminalCursor cursorTyped{0, 0};
  std::vector<std::string> results;  // behind the repeat question
  std::string raw;
};

Played play(bool latin1) {
  Played run;
  PtySession s(SessionOptions{.latin1 = latin1});
  const std::string eAcute = latin1 ? "\xe9" : "\xc3\xa9";
  const std::string line = std::string(kFrequencyPrompt) + (latin1 ? "oabocd\xc3\xa9" : "☺ab☺cdé");
  EXPECT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("ab\x01" "cd" + eAcute + "\x14\x1b[H\x1b[2~\x01");
  EXPECT_TRUE(s.waitFor([&] { return trimmed(s.row(24)) == line && s.cursor().column == 28; }))
      << joined(s.picture()) << s.cursor().row << "," << s.cursor().column;
  run.typed = s.picture();
  run.cursorTyped = s.cursor();
  s.send("\r");
  EXPECT_TRUE(s.waitForText(23, kRedo)) << joined(s.picture());
  EXPECT_TRUE(runPass(s, kPass14MHz)) << joined(s.picture());
  s.send("\x14");
  EXPECT_TRUE(s.waitFor([&] { return trimmed(s.row(25)).empty(); }));
  run.results = s.picture();
  s.send("n\r");
  const std::optional<ExitStatus> status = s.waitExit();
  EXPECT_TRUE(status && *status == ExitStatus::code(0));
  EXPECT_EQ(terminalRestoredProblems(s), "");
  run.raw = s.raw();
  return run;
}

TEST(CharacterSet, EightBitTerminalShowsTheSameScreenInLatin1) {
  const Played utf8 = play(false);
  const Played latin1 = play(true);
  EXPECT_EQ(joined(latin1.typed), joined(inLatin1(utf8.typed)));
  EXPECT_EQ(latin1.cursorTyped, utf8.cursorTyped);
  EXPECT_EQ(joined(latin1.results), joined(utf8.results));
  EXPECT_EQ(c1Bytes(latin1.raw), 0);
  // The UTF-8 terminal still gets the glyphs in UTF-8 (☺ is E2 98 BA).
  EXPECT_NE(utf8.raw.find("\xe2\x98\xba"), std::string::npos);
  EXPECT_EQ(latin1.raw.find("\xe2\x98\xba"), std::string::npos);
}

}  // namespace
}  // namespace torvex::e2e
