// The run's terminal side on POSIX (the policy is TerminalSession's): raw
// mode and the terminal's size, the display and standard output as
// descriptors, the signals acted on around key waits, and job control: a
// stop, a continue, the terminal given to another job.
#pragma once

#include <functional>

#include "console/screen.h"
#include "platform/posix/fd_sink.h"
#include "platform/posix/terminal.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/terminal_session.h"

namespace torvex {

class Session : public TerminalSession {
 public:
  // `display` and `renderer` are both null when there is no terminal to
  // show the screen on.
  Session(Screen& screen, Terminal& terminal, FdSink& standardOutput, FdSink* display,
          TerminalRenderer* renderer)
      : TerminalSession(screen, terminal.modes(), standardOutput, display, renderer),
        terminal_(terminal), standardOutput_(standardOutput), display_(display) {}

  // Once torvex's process group has the terminal (stopped as a background
  // job until then): raw mode and the terminal's size; the queries to the
  // terminal, when its replies can reach torvex, go out with the first
  // picture. From here a stop, or the terminal given to another job, acts
  // even while output waits.
  void start();
  // The terminal taken back first if another job has it.
  void beforeWait() override;
  void actOnSignals() override;
  std::size_t takeTypedBefore() override { return terminal_.takeTypedBefore(); }
  void pause(int ms) override;

 private:
  // A display given up after a break is drawn again whole, should it take
  // output again.
  void watchForBreak(std::function<bool()> breakTyped) override;
  long long nowMs() override;
  bool endingSignalled() override;
  void crashLeaves(const LastPicture& last) override { terminal_.prepareCrashRestore(last); }
  void restoreTerminal(const LastPicture& last, int giveUpMs) override {
    terminal_.restore(last, giveUpMs);
  }
  void stop();
  void takeSize();
  void awaitForeground(const std::function<void()>& actOnEnding);
  void loseForeground();
  void askTerminal();

  Terminal& terminal_;
  // The base's outputs as descriptors: waited on and given up as such.
  FdSink& standardOutput_;
  FdSink* display_;
};

}  // namespace torvex
