// The run's console side as a whole: the console's modes, the painter of
// the display, standard output, and the control events acted on around key
// waits.
#pragma once

#include <windows.h>

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/protocol/wait_hooks.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/handle_sink.h"
#include "platform/windows/painter.h"

namespace torvex {

class ConsoleSession : public WaitHooks {
 public:
  // `display` (the console's output) and `painter` are both null when
  // there is no console to show the screen on.
  ConsoleSession(Screen& screen, ConsoleModes& modes, HandleSink& standardOutput, HANDLE display,
                 Painter* painter)
      : screen_(screen), modes_(modes), standardOutput_(standardOutput), display_(display),
        painter_(painter) {}

  // The console's size; from here a crash or a closed window puts the
  // console back.
  void start();
  void beforeWait() override;
  void actOnSignals() override;
  // After the run: the last picture and the held output written, the
  // console put back. An ending met on the way joins the outcome.
  RunOutcome finish(RunOutcome outcome);

 private:
  void takeSize();
  void redrawIfPending();

  Screen& screen_;
  ConsoleModes& modes_;
  HandleSink& standardOutput_;
  HANDLE display_;
  Painter* painter_;
  bool redrawPending_ = false;
};

}  // namespace torvex
