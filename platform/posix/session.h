// The run's terminal side as a whole: raw mode, the renderer and its
// display, standard output, and the signals acted on around key waits.
#pragma once

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/posix/fd_sink.h"
#include "platform/posix/terminal.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class Session : public WaitHooks {
 public:
  // `display` and `renderer` are both null when there is no terminal to
  // show the screen on.
  Session(Screen& screen, Terminal& terminal, FdSink& standardOutput, FdSink* display,
          TerminalRenderer* renderer)
      : screen_(screen), terminal_(terminal), standardOutput_(standardOutput),
        display_(display), renderer_(renderer) {}

  // Raw mode and the terminal's size; the queries to the terminal, when its
  // replies can reach torvex, go out with the first picture. From here a
  // stop acts even while output waits.
  void start();
  void beforeWait() override;
  void actOnSignals() override;
  // What the terminal told: the cursor colour set once its own is known,
  // the picture drawn again where GNU screen or kitty was found.
  void takeReply(std::string_view reply) override;
  int replyWaitMs() override;
  // After the run: the last picture and the held output written, the
  // terminal put back. An ending met on the way joins the outcome.
  RunOutcome finish(RunOutcome outcome);

 private:
  void stop();
  void redrawIfPending();
  void takeSize();
  void restoreTerminal(int giveUpMs);
  void askTerminal();

  Screen& screen_;
  Terminal& terminal_;
  FdSink& standardOutput_;
  FdSink* display_;
  TerminalRenderer* renderer_;
  bool redrawPending_ = false;  // the terminal was in other hands
};

}  // namespace torvex
