#include "platform/posix/session.h"

#include <utility>

#include "base/program_end.h"
#include "platform/posix/signals.h"
#include "platform/posix/waiting.h"

namespace torvex {

namespace {
// How long a stop waits for the terminal to take the bytes that put it back:
// a stop takes effect at once, even while the terminal takes no output.
constexpr int kStopGiveUpMs = 100;
// How often a process group that stays in the background looks again.
constexpr int kBackgroundLookMs = 100;
}  // namespace

void Session::start() {
  awaitForeground([] {
    if (int signal = signals::ending()) signals::endBy(signal);  // nothing touched yet
  });
  auto stopIfAsked = [this] {
    if (signals::takeStop()) stop();
    if (!terminal_.inForeground()) loseForeground();
  };
  standardOutput_.whileWaiting(stopIfAsked);
  if (display_) display_->whileWaiting(stopIfAsked);
  terminal_.enterRawMode();
  takeSize();
  if (renderer_ && terminal_.isLinuxConsole()) renderer_->onLinuxConsole();
  askTerminal();
}

void Session::watchForBreak(const std::function<bool()>& breakTyped) {
  standardOutput_.watchForBreak(breakTyped);
  if (!display_) return;
  display_->watchForBreak([this, breakTyped] {
    const bool typed = breakTyped();
    if (typed) redrawPending_ = true;  // what it held is dropped
    return typed;
  });
}

void Session::askTerminal() {
  if (!display_ || !terminal_.answersReachKeyboard()) return;
  display_->write(TerminalReplies::queries());
  terminal_.modes().asked(monotonicMs());
  if (renderer_) renderer_->holdCursorColour();
  queriesUnsent_ = true;
}

// The cursor colour is set once the terminal's own is known or will not be
// told. GNU screen found: the picture is drawn again with its blanks
// painted; kitty found: again only if a scroll left rows to paint.
void Session::takeReply(std::string_view reply) {
  const TerminalReplies& replies = terminal_.modes().replies();
  const bool found = terminal_.modes().replies().take(reply);
  if (!renderer_) {
    terminal_.prepareCrashRestore();
    return;
  }
  if (givingBack_) {
    // Awaited before the terminal goes back: a stop draws the whole picture
    // once continued, an ending draws nothing more.
    if (found && replies.paintsBlanks()) renderer_->paintBlanks();
    terminal_.prepareCrashRestore(lastPicture(screen_, *renderer_));
    return;
  }
  if (replies.cursorColourSettled()) renderer_->releaseCursorColour();
  if (found && replies.paintsBlanks()) {
    renderer_->paintBlanks();
    renderer_->redrawAll(screen_);
  } else if (found && renderer_->paintScrolledRows()) {
    renderer_->redrawAll(screen_);
  }
  terminal_.prepareCrashRestore(lastPicture(screen_, *renderer_));
  display_->flush();
}

int Session::replyWaitMs() {
  return terminal_.modes().replyWaitMs(monotonicMs());
}

void Session::takeSize() {
  if (!renderer_) return;
  TerminalSize size = terminalSize(display_->fd());
  renderer_->resize(size.rows, size.columns);
}

void Session::beforeWait() {
  if (!terminal_.inForeground()) loseForeground();
  redrawIfPending();
  standardOutput_.flush();
  if (!renderer_) {
    screen_.forgetChanges();
    return;
  }
  if (replyWaitMs() == 0) renderer_->releaseCursorColour();
  renderer_->present(screen_);
  // Ready before the terminal shows the picture.
  terminal_.prepareCrashRestore(lastPicture(screen_, *renderer_));
  display_->flush();
  queriesUnsent_ = false;
}

void Session::actOnSignals() {
  if (int signal = signals::ending()) throw SignalEnding{signal};
  if (signals::takeStop()) stop();
  if (signals::takeBackgroundRead() && !terminal_.inForeground()) loseForeground();
  if (signals::takeContinue()) {
    terminal_.enterRawMode();
    redrawPending_ = true;
  }
  if (signals::takeResize()) {
    takeSize();
    redrawPending_ = true;
  }
  redrawIfPending();
}

// The terminal goes back to the shell while torvex is stopped, and comes
// back in raw mode, at the size it has then. What the display holds and has
// not written yet is dropped: the whole picture is drawn again once torvex
// continues. Standard output keeps what it holds.
//
// A stop before the first picture went out drops the queries with it: no
// answer is awaited then, and they go out again with the picture drawn
// after the stop.
void Session::stop() {
  const bool askAgain = std::exchange(queriesUnsent_, false);
  if (askAgain) terminal_.modes().asked(-1);  // as if never asked
  awaitDueReplies();
  if (display_) display_->discard();
  restoreTerminal(kStopGiveUpMs);
  signals::stopProcess();
  signals::takeContinue();
  terminal_.enterRawMode();
  takeSize();
  if (askAgain) askTerminal();
  redrawPending_ = true;
}

// Started in the background, or put there: stopped as a background job
// that reads the terminal is, until the shell gives torvex the terminal. A
// group that no shell continues waits instead.
void Session::awaitForeground(const std::function<void()>& actOnEnding) {
  while (!terminal_.inForeground()) {
    signals::stopInBackground();
    signals::takeContinue();
    signals::takeStop();
    if (terminal_.inForeground()) break;
    waitFor(-1, 0, kBackgroundLookMs, actOnEnding);
  }
}

// The terminal is another job's now: torvex leaves it alone, stops until
// it is back in the foreground, and then takes it as after a stop.
void Session::loseForeground() {
  if (display_) display_->discard();
  awaitForeground([] {
    if (int signal = signals::ending()) throw SignalEnding{signal};
  });
  terminal_.enterRawMode();
  takeSize();
  redrawPending_ = true;
}

// A stop during the redraw's own flush asks for another.
void Session::redrawIfPending() {
  while (std::exchange(redrawPending_, false)) {
    if (!renderer_) return;
    renderer_->redrawAll(screen_);
    terminal_.prepareCrashRestore(lastPicture(screen_, *renderer_));
    display_->flush();
    queriesUnsent_ = false;
  }
}

// Replies still on their way when the terminal goes back to the shell would
// be read by it as typed text; the restore then also knows the cursor the
// terminal had.
void Session::awaitDueReplies() {
  if (!awaitReplies_ || replyWaitMs() == 0) return;
  givingBack_ = true;
  awaitReplies_();
  givingBack_ = false;
}

void Session::restoreTerminal(int giveUpMs) {
  if (!renderer_) {
    terminal_.restore(LastPicture{}, giveUpMs);
    return;
  }
  terminal_.restore(lastPicture(screen_, *renderer_), giveUpMs);
  renderer_->handedOver();
}

RunOutcome Session::finish(RunOutcome outcome) {
  if (outcome.signal == 0) {
    try {
      if (renderer_) renderer_->present(screen_);
      if (display_) display_->flush();
      standardOutput_.flush();
      redrawIfPending();
    } catch (const SignalEnding& ending) {
      outcome.signal = ending.signal;
    } catch (const OutputFailure& failure) {
      if (outcome.outputError == 0) outcome.outputError = failure.error;
    } catch (const BreakRequest&) {
      // A break typed while the last output was blocked: it is given up.
    }
  }
  if (display_) display_->flushWithin(kGiveUpMs);
  standardOutput_.flushWithin(kGiveUpMs);
  awaitDueReplies();
  restoreTerminal(kGiveUpMs);
  return outcome;
}

}  // namespace torvex
