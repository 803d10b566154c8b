#include "platform/posix/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/program_end.h"
#include "emulated_threads.h"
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

// Replies due for a while from the start, until the primary device
// attributes come (their reply closes the window).
struct ReplyWindow : WaitHooks {
  explicit ReplyWindow(std::chrono::milliseconds length) : closes(std::chrono::steady_clock::now() + length) {}
  void beforeWait() override {}
  void actOnSignals() override {}
  void takeReply(std::string_view reply) override {
    replies.emplace_back(reply);
    if (reply.starts_with("\x1b[?")) answered = true;
  }
  int replyWaitMs() override {
    if (answered) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(closes - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }
  // An ending's await with no signal: long enough for any reply here.
  int awaitLeftMs() override { return 10000; }
  std::chrono::steady_clock::time_point closes;
  bool answered = false;
  std::vector<std::string> replies;
};

// Bytes that reach the pipe while the keyboard waits, `after` from now.
class LaterWriter {
 public:
  LaterWriter(int fd, std::string bytes, std::chrono::milliseconds after)
      : thread_([fd, bytes, after] {
          std::this_thread::sleep_for(after);
          EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }) {}
  ~LaterWriter() { thread_.join(); }

 private:
  std::thread thread_;
};

// Esc typed while replies are due, then (well past the short wait for a
// key's rest) the terminal's answer, or on a terminal that answers nothing
// the next key: the Esc key comes as typed either way, and the answer is no
// key.
TEST(TerminalKeyboardTest, EscapeTypedWhileRepliesAreDue) {
  SKIP_IF_NO_SECOND_THREAD();
  struct Case {
    const char* what;
    std::string later;
    std::vector<Key> keys;  // after 1, 2, Esc
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"an answering terminal", "\x1b[?64;1c" "3", {Key::character('3')}, {"\x1b[?64;1c"}},
      {"a silent terminal", "3", {Key::character('3')}, {}},
  };
  for (const Case& c : cases) {
    PipedTerminal terminal;
    ReplyWindow hooks(std::chrono::seconds(5));
    TerminalKeyboard keyboard(terminal.readFd(), hooks);
    terminal.send("12\x1b");
    EXPECT_EQ(keyboard.waitKey(), Key::character('1')) << c.what;
    EXPECT_EQ(keyboard.waitKey(), Key::character('2')) << c.what;
    LaterWriter later(terminal.writeFd(), c.later, std::chrono::milliseconds(200));
    EXPECT_EQ(keyboard.waitKey(), keys::kEsc) << c.what;
    for (const Key& key : c.keys) EXPECT_EQ(keyboard.waitKey(), key) << c.what;
    EXPECT_EQ(hooks.replies, c.replies) << c.what;
  }
}

// Before the terminal goes back: a reply far longer than the decoder holds
// (the primary attributes with 10,000 parameters, and of 1 MB)
// behind keys typed ahead, coming in pieces, is read to its end, even once
// the time for replies has run out; nothing of it is left unread, and the
// keys stay typed ahead.
TEST(TerminalKeyboardTest, LongRepliesAreReadToTheirEndBeforeTheTerminalGoesBack) {
  SKIP_IF_NO_SECOND_THREAD();
  auto attributesWith = [](int parameters) {
    std::string bytes = "\x1b[?64";
    for (int i = 0; i < parameters; ++i) bytes += ";1";
    return bytes + "c";
  };
  const std::string attributes = attributesWith(10000);
  const std::string megabyte = attributesWith(1 << 19);
  for (const std::string* reply : {&attributes, &megabyte}) {
    PipedTerminal terminal;
    ReplyWindow hooks(std::chrono::milliseconds(100));
    TerminalKeyboard keyboard(terminal.readFd(), hooks);
    const std::string typed(20, 'n');
    std::thread writer([&] {
      terminal.send(typed + reply->substr(0, 3));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past the window
      for (std::size_t at = 3; at < reply->size(); at += 30000) {
        terminal.send(reply->substr(at, 30000));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    keyboard.awaitReplies();
    writer.join();
    int unread = -1;
    ASSERT_EQ(ioctl(terminal.readFd(), FIONREAD, &unread), 0);
    EXPECT_EQ(unread, 0) << reply->size();
    for (std::size_t i = 0; i < typed.size(); ++i) ASSERT_EQ(keyboard.waitKey(), Key::character('n')) << i;
    EXPECT_FALSE(keyboard.keyWaiting());
  }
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
