// The ending every system's terminal session follows, on a system played
// by this file: outputs that log what reaches their device, a clock that
// stands still, and a terminal given back by a log entry.
#include "platform/protocol/terminal_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"

namespace torvex {
namespace {

// What reached each device, in order.
using Log = std::vector<std::string>;

class LoggedOutput : public HeldOutput {
 public:
  LoggedOutput(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  void write(std::string_view bytes) override { held_.append(bytes); }
  void flush() override {
    if (failFlush) {
      const std::function<void()> fail = std::exchange(failFlush, nullptr);
      fail();
    }
    flushWithin(0);
  }
  void flushWithin(int) override {
    if (!held_.empty()) log_.push_back(name_);
    held_.clear();
  }
  std::function<void()> failFlush;  // the next flush throws this way

 private:
  Log& log_;
  std::string name_;
  std::string held_;
};

class PlayedSession : public TerminalSession {
 public:
  PlayedSession(Screen& screen, TerminalModes& modes, LoggedOutput& standardOutput,
                LoggedOutput& display, TerminalRenderer& renderer, Log& log)
      : TerminalSession(screen, modes, standardOutput, &display, &renderer), log_(log) {}
  void actOnSignals() override {}
  using TerminalSession::ask;

 private:
  long long nowMs() override { return 0; }
  void restoreTerminal(const LastPicture&, int) override { log_.push_back("terminal back"); }
  Log& log_;
};

// Keys from the terminal that log the await for the replies, and find the
// input gone.
class LoggedKeyboard : public DecodingKeyboard {
 public:
  LoggedKeyboard(Log& log, WaitHooks& hooks) : DecodingKeyboard(hooks), log_(log) {}

 private:
  Input read(char*, int) override { return {}; }
  Input readQuietly(char*, int) override {
    log_.push_back("replies awaited");
    return {Input::Kind::gone};
  }
  void dropInput() override {}
  Log& log_;
};

struct Played {
  Played() { session.makeKeyboard<LoggedKeyboard>(log); }
  Log log;
  Screen screen;
  TerminalModes modes{sequence::Dialect::xterm};
  LoggedOutput standardOutput{log, "standard output"};
  LoggedOutput display{log, "display"};
  TerminalRenderer renderer{display};
  PlayedSession session{screen, modes, standardOutput, display, renderer, log};
};

// The last picture goes out before the terminal is given back, and the
// replies still due are awaited in between; an ending met on the way joins
// the outcome, and the terminal is given back all the same.
TEST(TerminalSessionTest, TheEndingOrderIsTheSameWhateverEndsIt) {
  struct Case {
    const char* what;
    RunOutcome before;
    std::function<void()> failPicture;  // the last picture's flush fails so
    RunOutcome after;
  };
  const Case cases[] = {
      {"a normal end", {0, 0, 0, 0}, nullptr, {0, 0, 0, 0}},
      {"an ending signal before", {0, 15, 0, 0}, nullptr, {0, 15, 0, 0}},
      {"a signal while the picture goes out", {0, 0, 0, 0}, [] { throw SignalEnding{1}; },
       {0, 1, 0, 0}},
      {"an output failure", {1, 0, 0, 0}, [] { throw OutputFailure{28}; }, {1, 0, 28, 0}},
      {"an output failure after another", {1, 0, 5, 0}, [] { throw OutputFailure{28}; },
       {1, 0, 5, 0}},
      {"a break while the picture is blocked", {0, 0, 0, 0}, [] { throw BreakRequest{}; },
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Played played;
    played.session.ask();  // the replies are due from here
    played.display.failFlush = c.failPicture;
    const RunOutcome outcome = played.session.finish(c.before);
    EXPECT_EQ(outcome.exitStatus, c.after.exitStatus) << c.what;
    EXPECT_EQ(outcome.signal, c.after.signal) << c.what;
    EXPECT_EQ(outcome.outputError, c.after.outputError) << c.what;
    EXPECT_EQ(played.log, (Log{"display", "replies awaited", "terminal back"})) << c.what;
  }
}

// Before a key wait standard output goes out first, then the picture.
TEST(TerminalSessionTest, BeforeAWaitStandardOutputThenThePicture) {
  Played played;
  played.standardOutput.write("text");
  played.session.beforeWait();
  EXPECT_EQ(played.log, (Log{"standard output", "display"}));
}

}  // namespace
}  // namespace torvex
