/*
 * Ties the console's modes, painter and window size to control events, from arming at the start,
 * through checks at waits, to giving the console back.
 */
#include "platform/windows/session.h"

#include "base/program_end.h"
#include "platform/windows/control.h"
#include "platform/windows/waiting.h"

namespace torvex {

void ConsoleSession::start() {
  // What is to be restored is handed over before arm, so it is in place once events are acted on.
  control::prepareRestore(&modes_, display_, painter_ ? painter_->crashBytes() : std::string());
  control::arm();
  if (painter_) takeSize(windowSize(console_, display_));
}

void ConsoleSession::takeSize(ConsoleSize size) {
  size_ = size;
  painter_->resize(size);
}

void ConsoleSession::actOnSignals() {
  if (int signal = control::ending()) throw SignalEnding{signal};
  const bool bufferResized = control::takeResize();
  if (painter_) {
    const ConsoleSize now = windowSize(console_, display_);
    if (bufferResized || now.rows != size_.rows || now.columns != size_.columns) {
      // The painter learns the size before redrawIfPending below.
      takeSize(now);
      askRedraw();
    }
  }
  redrawIfPending();
}

void ConsoleSession::pause(int ms) { waitFor(nullptr, ms, *this); }

void ConsoleSession::giveBack() {
  control::disarm();
  if (painter_) painter_->end(screen());
  modes_.restore();
}

}  // namespace torvex
