#include "platform/windows/session.h"

#include <utility>

#include "base/program_end.h"
#include "platform/windows/control.h"

namespace torvex {

void ConsoleSession::start() {
  control::prepareRestore(&modes_, display_, painter_ ? painter_->crashBytes() : std::string());
  control::arm();
  takeSize();
}

void ConsoleSession::takeSize() {
  if (painter_) painter_->resize(consoleSize(display_));
}

void ConsoleSession::beforeWait() {
  standardOutput_.flush();
  if (!painter_) {
    screen_.forgetChanges();
    return;
  }
  painter_->present(screen_);
  painter_->flush();
}

void ConsoleSession::actOnSignals() {
  if (int signal = control::ending()) throw SignalEnding{signal};
  if (control::takeResize()) {
    takeSize();
    redrawPending_ = true;
  }
  redrawIfPending();
}

void ConsoleSession::redrawIfPending() {
  while (std::exchange(redrawPending_, false)) {
    if (!painter_) return;
    painter_->redrawAll(screen_);
    painter_->flush();
  }
}

RunOutcome ConsoleSession::finish(RunOutcome outcome) {
  if (outcome.signal == 0) {
    try {
      if (painter_) {
        painter_->present(screen_);
        painter_->flush();
      }
      standardOutput_.flush();
      redrawIfPending();
    } catch (const SignalEnding& ending) {
      outcome.signal = ending.signal;
    } catch (const OutputFailure& failure) {
      if (outcome.outputError == 0) outcome.outputError = failure.error;
    }
  }
  if (painter_) painter_->flushWithin();
  standardOutput_.flushWithin();
  control::disarm();
  if (painter_) painter_->end(screen_);
  modes_.restore();
  return outcome;
}

}  // namespace torvex
