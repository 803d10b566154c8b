#include "platform/posix/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "base/program_end.h"
#include "console/key_codes.h"

namespace torvex {
namespace {

// The terminal as a pipe. `later` reaches the pipe while the keyboard waits
// for the rest of a sequence (the keyboard asks the hooks how long replies
// are awaited just before that wait), so "within the window" is an order of
// events here, not a time.
struct LateBytes : WaitHooks {
  void beforeWait() override {}
  void actOnSignals() override {}
  int replyWaitMs() override {
    if (!later.empty()) {
      EXPECT_EQ(write(writeFd, later.data(), later.size()), static_cast<ssize_t>(later.size()));
      later.clear();
    }
    return 0;
  }
  int writeFd = -1;
  std::string later;
};

class PipedTerminal {
 public:
  PipedTerminal() { EXPECT_EQ(pipe(fds_), 0); }
  ~PipedTerminal() {
    close(fds_[0]);
    closeWriteEnd();
  }
  void send(const std::string& bytes) {
    EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriteEnd() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }
  int readFd() const { return fds_[0]; }
  int writeFd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

Key alt(char c) { return Key::named(SpecialKey::altCharacter, kAlt, static_cast<std::uint8_t>(c)); }

TEST(TerminalKeyboardTest, EscapeWaitsForTheRestOfASequence) {
  struct Case {
    const char* what;
    std::string first;  // in the pipe before the key is asked for
    std::string later;  // arrives during the wait after an incomplete sequence
    Key key;
  };
  const Case cases[] = {
      {"a whole sequence at once", "\x1b[A", "", keys::kUp},
      {"the rest within the wait", "\x1b", "[A", keys::kUp},
      {"modifiers within the wait", "\x1b[1;5", "C", Key::named(SpecialKey::right, kCtrl)},
      {"SS3 completed within the wait", "\x1bO", "P", Key::named(SpecialKey::function, 0, 1)},
      {"a character within the wait", "\x1b", "x", alt('x')},
      {"nothing within the wait", "\x1b", "", keys::kEsc},
      {"an introducer and nothing more", "\x1b[", "", alt('[')},
  };
  for (const Case& c : cases) {
    PipedTerminal terminal;
    LateBytes hooks;
    hooks.writeFd = terminal.writeFd();
    hooks.later = c.later;
    TerminalKeyboard keyboard(terminal.readFd(), hooks);
    terminal.send(c.first);
    EXPECT_EQ(keyboard.waitKey(), c.key) << c.what;
    EXPECT_FALSE(keyboard.keyWaiting()) << c.what << ": a key left over";
  }
}

// After the wait has run out the Escape stands alone: what comes next is
// keys of its own.
TEST(TerminalKeyboardTest, BytesAfterTheWaitAreNewKeys) {
  PipedTerminal terminal;
  LateBytes hooks;
  TerminalKeyboard keyboard(terminal.readFd(), hooks);
  terminal.send("\x1b");
  EXPECT_EQ(keyboard.waitKey(), keys::kEsc);
  terminal.send("[A");
  EXPECT_EQ(keyboard.waitKey(), Key::character('['));
  EXPECT_EQ(keyboard.waitKey(), Key::character('A'));
}

// A terminal that goes away, even in the middle of a sequence, ends the run
// as a hang-up.
TEST(TerminalKeyboardTest, EndOfTheTerminalIsAHangUp) {
  for (const char* before : {"", "\x1b"}) {
    PipedTerminal terminal;
    LateBytes hooks;
    TerminalKeyboard keyboard(terminal.readFd(), hooks);
    terminal.send(before);
    terminal.closeWriteEnd();
    try {
      keyboard.waitKey();
      ADD_FAILURE() << "no ending after \"" << before << "\"";
    } catch (const SignalEnding& ending) {
      EXPECT_EQ(ending.signal, SIGHUP);
    }
  }
}

}  // namespace
}  // namespace torvex
