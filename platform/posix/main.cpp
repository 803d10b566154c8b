// torvex: sets up the terminal side, runs the program, puts everything back
// and ends the process the way the run ended.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "loop/x87_precision.h"
#include "platform/posix/crash_restore.h"
#include "platform/posix/fd_sink.h"
#include "platform/posix/file_keyboard.h"
#include "platform/posix/session.h"
#include "platform/posix/signals.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/protocol/process_end.h"
#include "platform/protocol/terminal_renderer.h"

namespace {

// The terminal that shows the screen: standard output when it is one,
// otherwise the controlling terminal if there is one.
int displayDescriptor(bool outputIsConsole) {
  if (outputIsConsole) return STDOUT_FILENO;
  return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// Memory that cannot be had, anywhere in the run (the screen being made
// included), ends it as a failure: the terminal put back as a crash puts it,
// a line on standard error, status 1. Nothing here allocates: there may be
// no memory left even for an exception.
[[noreturn]] void outOfMemory() {
  torvex::crash_restore::run();
  constexpr std::string_view kReport = "torvex: out of memory\n";
  ssize_t ignored = write(STDERR_FILENO, kReport.data(), kReport.size());
  (void)ignored;
  _exit(1);
}

int endProcess(const torvex::RunOutcome& outcome) {
  const torvex::ProcessEnd end =
      torvex::processEnd(outcome, [](int error) { return std::string(std::strerror(error)); });
  if (!end.report.empty()) std::fputs(end.report.c_str(), stderr);
  if (end.signal != 0) torvex::signals::endBy(end.signal);
  return end.exitStatus;
}

}  // namespace

int main() {
  using namespace torvex;
  std::set_new_handler(outOfMemory);
  useFullX87Precision();
  holdClosedStandardDescriptors();
  signals::install();
  bool inputIsConsole = isatty(STDIN_FILENO);
  bool outputIsConsole = isatty(STDOUT_FILENO);
  int displayFd = displayDescriptor(outputIsConsole);

  Screen screen;
  FdSink standardOutput(STDOUT_FILENO, FdSink::Device::stream);
  std::optional<FdSink> display;
  std::optional<TerminalRenderer> renderer;
  if (displayFd >= 0) {
    display.emplace(displayFd, FdSink::Device::terminal);
    renderer.emplace(*display);
  }
  Terminal terminal(inputIsConsole ? STDIN_FILENO : -1, displayFd);
  Session session(screen, terminal, standardOutput, display ? &*display : nullptr,
                  renderer ? &*renderer : nullptr);
  session.start();

  Keyboard& keyboard = inputIsConsole ? session.makeKeyboard<TerminalKeyboard>(STDIN_FILENO)
                                       : session.makeKeyboard<FileKeyboard>(STDIN_FILENO);
  ProgramDevices devices{screen, standardOutput, keyboard, inputIsConsole, outputIsConsole};
  RunOutcome outcome = session.finish(runProgram(devices));
  return endProcess(outcome);
}
