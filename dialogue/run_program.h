// The life of the process around the dialogue: the run itself, and every way
// it ends (normal end, failure report, break, signal).
#pragma once

#include "base/program_end.h"
#include "console/byte_sink.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace torvex {

// What the run uses of the system: the screen model, standard output, the
// keyboard, and whether input and output are the console.
struct ProgramDevices {
  Screen& screen;
  ByteSink& standardOutput;
  Keyboard& keyboard;
  bool inputIsConsole;
  bool outputIsConsole;
};

// Runs the program flow on these devices and returns how it ended. The screen
// is left as the end of the run leaves it (cursor shown, key row hidden).
RunOutcome runProgram(ProgramDevices& devices);

}  // namespace torvex
