// The whole program fed arbitrary redirected input, with standard output
// either redirected (a transcript) or the terminal (the renderer's bytes).
// Every run must end in one of the specified endings, the transcript must be
// well formed, and no raw control byte may reach the terminal.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue/run_program.h"
#include "dialogue/introduction.h"
#include "platform/posix/file_keyboard.h"
#include "platform/protocol/terminal_renderer.h"

namespace {

using namespace torvex;

void check(bool condition) {
  if (!condition) std::abort();
}

// The renderer's bytes: printable ASCII, UTF-8 glyphs, CR, LF, BS, BEL and
// whole escape sequences only.
void checkTerminalBytes(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i++]);
    if (c == 0x1b) {
      check(i < bytes.size());
      auto kind = static_cast<unsigned char>(bytes[i++]);
      // Any escape but ESC [ counts as two bytes in all, so ESC 7 (0x37) passes and scanning
      // resumes right after it.
      if (kind != '[') {
        check(kind >= 0x30 && kind <= 0x7e);
        continue;
      }
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3f) ++i;
      check(i < bytes.size() && bytes[i] >= 0x40 && bytes[i] <= 0x7e);
      ++i;
    } else if (c >= 0x80) {
      // Continuation bytes that must follow: a lead of 0xe2 asks for 2. Stray continuation bytes
      // and the leads 0xc0 and 0xc1 also get a count here, but fail the next check.
      int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
      check(c >= 0xc2 && c <= 0xf4);
      for (int k = 0; k < more; ++k) {
        check(i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xc0) == 0x80);
        ++i;
      }
    } else {
      check(c >= 0x20 || c == '\r' || c == '\n' || c == '\b' || c == '\a');
      check(c != 0x7f);
    }
  }
}

struct CheckingSink : ByteSink {
  // Each call is checked from a fresh start, so a sequence or glyph split over two writes counts
  // as broken.
  void write(std::string_view bytes) override { checkTerminalBytes(bytes); }
};

struct PresentingHooks : WaitHooks {
  PresentingHooks(Screen& s, TerminalRenderer& r) : screen(s), renderer(r) {}
  void beforeWait() override {
    check(screen.cursorRow() >= 1 && screen.cursorRow() <= kRows);
    // One column past the last is allowed, since the cursor may stand there with a wrap pending.
    check(screen.cursorColumn() >= 1 && screen.cursorColumn() <= kColumns + 1);
    // Presenting at each wait sends the intermediate screens through the byte check too, not just
    // the final one.
    renderer.present(screen);
  }
  void actOnSignals() override {}
  Screen& screen;
  TerminalRenderer& renderer;
};

// A full report's last line: "... in module TORVEX   at address 1000:0316".
bool endsWithFailureReport(std::string_view text) {
  constexpr std::string_view kTail = " in module TORVEX   at address ";
  // The 11 is the nine characters of the location plus CR LF. Testing the size first keeps the
  // subtractions below from wrapping round.
  if (!text.ends_with("\r\n") || text.size() < kTail.size() + 11) return false;
  std::string_view location = text.substr(text.size() - 11, 9);
  if (text.substr(text.size() - 11 - kTail.size(), kTail.size()) != kTail) return false;
  for (std::size_t i = 0; i < location.size(); ++i) {
    char c = location[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    // Index 4 holds the colon in 1000:0316; the other eight must be digits or capital hex letters.
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool redirectedOutput = data[0] & 1;
  int fd = memfd_create("input", 0);
  if (fd < 0) return 0;
  // An input of one byte leaves the file empty, so that run starts at end of input.
  if (size > 1 && ::write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();
  // The write left the offset at the end of the file; reading on from there would yield nothing.
  lseek(fd, 0, SEEK_SET);

  Screen screen;
  CheckingSink terminal;
  TerminalRenderer renderer(terminal);
  PresentingHooks hooks(screen, renderer);
  FileKeyboard keyboard(fd, hooks);
  StringSink output;
  ProgramDevices devices{screen, output, keyboard, false, !redirectedOutput};
  RunOutcome outcome = runProgram(devices);
  // Shows, and so checks, what was drawn after the last wait.
  renderer.present(screen);
  close(fd);

  check(outcome.signal == 0 && outcome.outputError == 0);
  if (!redirectedOutput) {
    check(output.text.empty());
    check(outcome.exitStatus == 0 || outcome.exitStatus == 1);
    return 0;
  }
  std::string introduction;
  for (std::string_view line : kIntroduction) introduction.append(line).append("\r\n");
  // Output shorter than the introduction fails as well, since compare then returns non-zero.
  check(output.text.compare(0, introduction.size(), introduction) == 0);
  if (outcome.exitStatus == 0) {
    // *Break* is the one accepted ending without a CR LF after it.
    check(std::string_view(output.text).ends_with("73 & Thank You.\r\n") || std::string_view(output.text).ends_with("*Break*"));
  } else {
    check(outcome.exitStatus == 1 && endsWithFailureReport(output.text));
  }
  return 0;
}
