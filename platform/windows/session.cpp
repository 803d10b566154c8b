#include "platform/windows/session.h"

#include <utility>

#include "base/program_end.h"
#include "platform/windows/control.h"

namespace torvex {

ConsoleSize consoleSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) return {kRows, kColumns};
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return {kRows, kColumns};
  return {rows, columns};
}

void ConsoleSession::start() {
  control::prepareRestore(&modes_, display_ ? display_->handle() : nullptr, terminalModes_.crashRestore());
  control::arm();
  takeSize();
}

void ConsoleSession::takeSize() {
  if (!renderer_) return;
  const ConsoleSize size = consoleSize(display_->handle());
  renderer_->resize(size.rows, size.columns);
}

void ConsoleSession::beforeWait() {
  standardOutput_.flush();
  if (!renderer_) {
    screen_.forgetChanges();
    return;
  }
  renderer_->present(screen_);
  display_->flush();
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
    if (!renderer_) return;
    renderer_->redrawAll(screen_);
    display_->flush();
  }
}

RunOutcome ConsoleSession::finish(RunOutcome outcome) {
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
    }
  }
  if (display_) display_->flushWithin();
  standardOutput_.flushWithin();
  control::disarm();
  if (renderer_) {
    LastPicture last = lastPicture(screen_, *renderer_);
    writeAll(display_->handle(), terminalModes_.restore(last.before, last.cursor.row, last.cursor.column));
  } else if (display_) {
    writeAll(display_->handle(), terminalModes_.restore({}, 1, 1));
  }
  modes_.restore();
  return outcome;
}

}  // namespace torvex
