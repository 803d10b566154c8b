#include "platform/posix/session.h"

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

void throwIfEnding() {
  if (int signal = signals::ending()) throw SignalEnding{signal};
}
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
  if (TerminalRenderer* drawing = renderer()) {
    if (terminal_.isLinuxConsole()) drawing->useDialect(sequence::Dialect::linuxConsole);
    // Scrolls by a count only once the terminal's replies name one that takes them.
    drawing->takeScrollUp(false);
  }
  askTerminal();
}

void Session::watchForBreak(std::function<bool()> breakTyped) {
  standardOutput_.watchForBreak(breakTyped);
  if (!display_) return;
  display_->watchForBreak([this, breakTyped] {
    const bool typed = breakTyped();
    if (typed) askRedraw();  // what it held is dropped
    return typed;
  });
}

void Session::askTerminal() {
  if (display_ && terminal_.answersReachKeyboard()) ask();
}

long long Session::nowMs() { return monotonicMs(); }

bool Session::endingSignalled() { return signals::ending() != 0; }

void Session::pause(int ms) {
  waitFor(-1, 0, ms, [this] { actOnSignals(); });
}

void Session::takeSize() {
  if (!display_) return;
  TerminalSize size = terminalSize(display_->fd());
  resize(size.rows, size.columns);
}

void Session::beforeWait() {
  if (!terminal_.inForeground()) loseForeground();
  TerminalSession::beforeWait();
}

void Session::actOnSignals() {
  throwIfEnding();
  if (signals::takeStop()) stop();
  if (signals::takeBackgroundRead() && !terminal_.inForeground()) loseForeground();
  if (signals::takeContinue()) {
    if (terminal_.inForeground()) {
      terminal_.enterRawMode();
      askRedraw();
    } else {
      loseForeground();  // continued as a background job
    }
  }
  if (signals::takeResize()) {
    takeSize();
    askRedraw();
  }
  redrawIfPending();
}

// The terminal goes back to the shell while torvex is stopped, and comes
// back in raw mode, at the size it has then, once torvex's group is the
// foreground group again: continued as a background job, torvex stops as
// one that reads the terminal would, and the shell's terminal stays as the
// shell has it. What the display holds and has not written yet is dropped:
// the whole picture is drawn again once torvex continues. Standard output
// keeps what it holds.
//
// A stop before the first picture went out drops the queries with it: no
// answer is awaited then, and they go out again with the picture drawn
// after the stop.
void Session::stop() {
  const bool askAgain = forgetUnsentQueries();
  awaitDueReplies();
  throwIfEnding();  // an ending signal meanwhile ends the run instead
  if (display_) display_->discard();
  giveTerminalBack(kStopGiveUpMs);
  signals::stopProcess();
  signals::takeContinue();
  awaitForeground(throwIfEnding);
  terminal_.enterRawMode();
  takeSize();
  if (askAgain) askTerminal();
  askRedraw();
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
  awaitForeground(throwIfEnding);
  terminal_.enterRawMode();
  takeSize();
  askRedraw();
}

}  // namespace torvex
