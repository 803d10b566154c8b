#include "dialogue/run_program.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "base/program_end.h"
#include "dialogue/program_flow.h"

namespace torvex {

namespace {

// The module name field: the name left-aligned in 8 characters.
constexpr std::string_view kModuleNameField = "TORVEX  ";

std::string fullReport(const RunTimeFailure& failure) {
  char location[10];
  std::snprintf(location, sizeof location, "%04X:%04X", failure.location.segment,
                failure.location.offset);
  std::string report = "\r\n" + failure.message + " in module ";
  report += kModuleNameField;
  report += " at address ";
  report += location;
  report += "\r\n";
  return report;
}

void keyPause(Console& console, Keyboard& keyboard) {
  console.writeReport("\r\nHit any key to return to system");
  keyboard.shortPause();
  keyboard.discardKeys();
  keyboard.waitKey();
  console.writeReport("\r\n");
}

class Ending {
 public:
  Ending(Console& console, ProgramDevices& devices) : console_(console), devices_(devices) {}

  // Runs the program flow to its end and writes what that ending writes: a
  // failure report or the break notice, with the key pause when the keys
  // and the picture are both the console's. An ending that comes while that
  // is written (a signal during the key pause, say) replaces it.
  RunOutcome run() {
    try {
      try {
        runProgramFlow(console_, devices_.keyboard);
      } catch (const NormalEnd&) {
      } catch (const RunTimeFailure& failure) {
        outcome_.exitStatus = 1;
        console_.writeReport(fullReport(failure));
        if (pauseWanted()) keyPause(console_, devices_.keyboard);
      } catch (const BreakRequest&) {
        devices_.keyboard.discardKeys();
        console_.writeReport("*Break*");
        if (pauseWanted()) keyPause(console_, devices_.keyboard);
      }
    } catch (const SignalEnding& signal) {
      outcome_.signal = signal.signal;
    } catch (const OutputFailure& failure) {
      outcome_.outputError = failure.error;
    } catch (const InputFailure& failure) {
      outcome_.inputError = failure.error;
    } catch (const BreakRequest&) {
      // A break typed while the ending's own output was blocked.
      outcome_.exitStatus = 0;
    }
    console_.finish();
    return outcome_;
  }

 private:
  bool pauseWanted() const { return devices_.inputIsConsole && devices_.outputIsConsole; }

  Console& console_;
  ProgramDevices& devices_;
  RunOutcome outcome_{0, 0, 0, 0};
};

}  // namespace

RunOutcome runProgram(ProgramDevices& devices) {
  Console console(devices.screen, devices.standardOutput,
                  devices.outputIsConsole ? Console::Mode::screen : Console::Mode::stream);
  return Ending(console, devices).run();
}

}  // namespace torvex
