// The life of the process around the dialogue: the run itself, and every way
// it ends (normal end, failure report, break, signal).
#pragma once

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

struct RunOutcome {
  int exitStatus;  // 0 normal end and break, 1 failure report
  int signal;      // non-zero: end as this signal would, once the terminal is back
  int outputError; // non-zero: standard output failed with this errno
  int inputError;  // non-zero: standard input failed with this errno
};

// Runs the program flow on these devices and returns how it ended. The screen
// is left as the end of the run leaves it (cursor shown, key row hidden).
RunOutcome runProgram(ProgramDevices& devices);

}  // namespace torvex
