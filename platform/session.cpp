#include "platform/session.h"

#include "console/program_end.h"
#include "platform/signals.h"
#include "platform/waiting.h"

namespace torvex {

namespace {
// Replies that have not come this long after the queries are not awaited
// any longer (a terminal that answers none of them).
constexpr int kReplyWaitMs = 1500;
}  // namespace

void Session::start() {
  terminal_.enterRawMode();
  takeSize();
  if (renderer_ && terminal_.isLinuxConsole()) renderer_->onLinuxConsole();
  askTerminal();
}

void Session::askTerminal() {
  if (!display_ || !terminal_.answersReachKeyboard()) return;
  display_->write(TerminalReplies::queries());
  askedAtMs_ = monotonicMs();
}

void Session::takeReply(std::string_view reply) {
  if (!terminal_.replies().take(reply) || !renderer_) return;
  renderer_->paintBlanks();
  renderer_->redrawAll(screen_);
  display_->flush();
}

int Session::replyWaitMs() {
  if (askedAtMs_ < 0 || terminal_.replies().allAnswered()) return 0;
  long long left = askedAtMs_ + kReplyWaitMs - monotonicMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

void Session::takeSize() {
  if (!renderer_) return;
  TerminalSize size = terminalSize(display_->fd());
  renderer_->resize(size.rows, size.columns);
}

void Session::beforeWait() {
  standardOutput_.flush();
  if (!renderer_) {
    screen_.forgetChanges();
    return;
  }
  renderer_->present(screen_);
  display_->flush();
}

void Session::actOnSignals() {
  if (int signal = signals::ending()) throw SignalEnding{signal};
  bool redraw = false;
  if (signals::takeStop()) {
    stop();
    redraw = true;
  }
  if (signals::takeContinue()) {
    terminal_.enterRawMode();
    redraw = true;
  }
  if (signals::takeResize()) {
    takeSize();
    redraw = true;
  }
  if (redraw && renderer_) {
    renderer_->redrawAll(screen_);
    display_->flush();
  }
}

// The terminal goes back to the shell while torvex is stopped, and comes
// back in raw mode, at the size it has then.
void Session::stop() {
  if (display_) display_->flushWithin(kGiveUpMs);
  restoreTerminal();
  signals::stopProcess();
  signals::takeContinue();
  terminal_.enterRawMode();
  takeSize();
}

// The function-key row leaves the terminal at every ending and stop, also
// where no present follows the console's end (a signal) or none comes (a
// stop); the screen keeps it for a continue.
void Session::restoreTerminal() {
  if (!renderer_) {
    terminal_.restore(1, 1);
    return;
  }
  Screen left = screen_;
  if (left.keyRowShown) left.blank(kRows, kRows);
  CursorPosition cursor = renderer_->shownCursor(screen_);
  terminal_.restore(cursor.row, cursor.column, renderer_->lastRowDrawn(left));
}

RunOutcome Session::finish(RunOutcome outcome) {
  if (outcome.signal == 0) {
    try {
      if (renderer_) renderer_->present(screen_);
      if (display_) display_->flush();
      standardOutput_.flush();
    } catch (const SignalEnding& ending) {
      outcome.signal = ending.signal;
    } catch (const OutputFailure& failure) {
      if (outcome.outputError == 0) outcome.outputError = failure.error;
    }
  }
  if (display_) display_->flushWithin(kGiveUpMs);
  standardOutput_.flushWithin(kGiveUpMs);
  restoreTerminal();
  return outcome;
}

}  // namespace torvex
