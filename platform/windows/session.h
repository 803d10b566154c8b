// The run's console side as a whole: the console's modes, the renderer and
// its display, standard output, and the control events acted on around key
// waits.
#pragma once

#include <windows.h>

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/wait_hooks.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/handle_sink.h"

namespace torvex {

struct ConsoleSize {
  int rows;
  int columns;
};

// The size of the console window on `output` (its visible rows and columns,
// not its scroll-back buffer); the screen's own when it does not say.
ConsoleSize consoleSize(HANDLE output);

class ConsoleSession : public WaitHooks {
 public:
  // `display` and `renderer` are both null when there is no console to
  // show the screen on.
  ConsoleSession(Screen& screen, ConsoleModes& modes, HandleSink& standardOutput, HandleSink* display,
                 TerminalRenderer* renderer)
      : screen_(screen), modes_(modes), standardOutput_(standardOutput), display_(display),
        renderer_(renderer), terminalModes_(false) {}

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
  HandleSink* display_;
  TerminalRenderer* renderer_;
  TerminalModes terminalModes_;
  bool redrawPending_ = false;
};

}  // namespace torvex
