/*
 * Carries one run's terminal from takeover to return: start() enters raw mode and takes the size,
 * beforeWait() and actOnSignals() keep the picture current, and finish() gives the terminal back.
 * Without a renderer, recorded screen changes are dropped. A stop gives the terminal back and
 * retakes it mid-run.
 */
#include "platform/session.h"

#include "console/program_end.h"
#include "platform/signals.h"

namespace torvex {

void Session::start() {
  terminal_.enterRawMode();
  takeSize();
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
  // Thrown first, so a pending stop or resize is left untaken.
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
  // Held picture bytes must leave first, because the restore writes straight to the display's
  // descriptor.
  if (display_) display_->flushWithin(kGiveUpMs);
  restoreTerminal();
  signals::stopProcess();
  signals::takeContinue();
  terminal_.enterRawMode();
  takeSize();
}

void Session::restoreTerminal() {
  CursorPosition cursor = renderer_ ? renderer_->shownCursor(screen_) : CursorPosition{1, 1};
  terminal_.restore(cursor.row, cursor.column);
}

RunOutcome Session::finish(RunOutcome outcome) {
  // After an ending signal no new picture is drawn; only held output is flushed, within the limit.
  if (outcome.signal == 0) {
    try {
      if (renderer_) renderer_->present(screen_);
      if (display_) display_->flush();
      standardOutput_.flush();
    } catch (const SignalEnding& ending) {
      outcome.signal = ending.signal;
    } catch (const OutputFailure& failure) {
      // The earliest error wins: an outcome arriving with 5 keeps 5.
      if (outcome.outputError == 0) outcome.outputError = failure.error;
    }
  }
  if (display_) display_->flushWithin(kGiveUpMs);
  standardOutput_.flushWithin(kGiveUpMs);
  restoreTerminal();
  return outcome;
}

}  // namespace torvex
