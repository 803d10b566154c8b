// torvex on a web page: the page's script calls torvex_run once for each
// run, with its terminal ready; the promise it gets settles with the exit
// status when the run has ended (tools/web builds the page).
#include <emscripten.h>

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/web/page_keyboard.h"
#include "platform/web/page_session.h"
#include "platform/web/page_sink.h"

extern "C" EMSCRIPTEN_KEEPALIVE int torvex_run() {
  using namespace torvex;
  Screen screen;
  PageSink standardOutput;
  PageSink display;
  TerminalRenderer renderer(display);
  TerminalModes modes(sequence::Dialect::xterm);
  PageSession session(screen, modes, standardOutput, display, renderer);
  session.start();
  Keyboard& keyboard = session.makeKeyboard<PageKeyboard>();
  ProgramDevices devices{screen, standardOutput, keyboard, true, true};
  RunOutcome outcome = session.finish(runProgram(devices));
  return outcome.exitStatus;
}
