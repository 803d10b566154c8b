// The run's terminal side as a whole: raw mode, the renderer and its
// display, standard output, and the signals acted on around key waits.
#pragma once

#include <functional>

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

  // Once torvex's process group has the terminal (stopped as a background
  // job until then): raw mode and the terminal's size; the queries to the
  // terminal, when its replies can reach torvex, go out with the first
  // picture. From here a stop, or the terminal given to another job, acts
  // even while output waits.
  void start();
  void beforeWait() override;
  void actOnSignals() override;
  // What the terminal told: the cursor colour set once its own is known,
  // the picture drawn again where GNU screen or kitty was found.
  void takeReply(std::string_view reply) override;
  int replyWaitMs() override;
  std::size_t takeTypedBefore() override { return terminal_.takeTypedBefore(); }
  // How the replies still due are awaited and taken before the terminal is
  // given back (at every ending and stop): the keyboard's part.
  void awaitRepliesBy(std::function<void()> await) { awaitReplies_ = std::move(await); }
  // While output is blocked, the only way out is a break: how to tell that
  // one was typed. A display given up after it is drawn again whole, should
  // it take output again.
  void watchForBreak(const std::function<bool()>& breakTyped);
  // After the run: the last picture and the held output written, the
  // terminal put back. An ending met on the way joins the outcome.
  RunOutcome finish(RunOutcome outcome);

 private:
  void stop();
  void redrawIfPending();
  void takeSize();
  void restoreTerminal(int giveUpMs);
  void awaitDueReplies();
  void awaitForeground(const std::function<void()>& actOnEnding);
  void loseForeground();
  void askTerminal();

  Screen& screen_;
  Terminal& terminal_;
  FdSink& standardOutput_;
  FdSink* display_;
  TerminalRenderer* renderer_;
  bool redrawPending_ = false;  // the terminal was in other hands
  std::function<void()> awaitReplies_;
  bool givingBack_ = false;
  bool queriesUnsent_ = false;  // written to the display, not flushed yet  // the replies due are awaited before the terminal goes back
};

}  // namespace torvex
