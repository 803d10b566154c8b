#include "platform/windows/session.h"

#include "base/program_end.h"
#include "platform/windows/control.h"
#include "platform/windows/waiting.h"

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
    askRedraw();
  }
  redrawIfPending();
}

void ConsoleSession::pause(int ms) { waitFor(nullptr, ms, *this); }

void ConsoleSession::redrawAll() {
  if (!painter_) return;
  painter_->redrawAll(screen_);
  painter_->flush();
}

void ConsoleSession::presentLast() {
  if (!painter_) return;
  painter_->present(screen_);
  painter_->flush();
}

void ConsoleSession::flushWithin() {
  if (painter_) painter_->flushWithin();
  standardOutput_.flushWithin();
}

void ConsoleSession::giveBack() {
  control::disarm();
  if (painter_) painter_->end(screen_);
  modes_.restore();
}

}  // namespace torvex
