// torvex.exe: sets up the console side, runs the program, puts everything
// back and ends the process the way the run ended.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "loop/x87_precision.h"
#include "platform/protocol/process_end.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/control.h"
#include "platform/windows/ending_pause.h"
#include "platform/windows/handle_sink.h"
#include "platform/windows/painter.h"
#include "platform/windows/session.h"
#include "platform/windows/stream_keyboard.h"

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode);
}

// The console that shows the screen: standard output when it is one,
// otherwise the console's output if there is a console; null for none.
HANDLE displayHandle(HANDLE standardOutput, bool outputIsConsole) {
  if (outputIsConsole) return standardOutput;
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return nullptr;
  if (!isConsole(console)) {
    CloseHandle(console);
    return nullptr;
  }
  return console;
}

std::string systemMessage(int error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text ? std::string(text, length) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

// Memory that cannot be had, anywhere in the run (the screen being made
// included), ends it as a failure: the console put back as a crash puts it,
// a line on standard error, status 1. Nothing here allocates: there may be
// no memory left even for an exception.
[[noreturn]] void outOfMemory() {
  torvex::control::putBackNow();
  torvex::writeAll(GetStdHandle(STD_ERROR_HANDLE), "torvex: out of memory\n");
  torvex::control::finished();
  ExitProcess(1);
}

[[noreturn]] void endProcess(const torvex::RunOutcome& outcome) {
  const torvex::ProcessEnd end = torvex::processEnd(outcome, systemMessage);
  if (!end.report.empty()) torvex::writeAll(GetStdHandle(STD_ERROR_HANDLE), end.report);
  torvex::control::finished();
  ExitProcess(static_cast<UINT>(end.signal != 0 ? 128 + end.signal : end.exitStatus));
}

}  // namespace

int main() {
  using namespace torvex;
  std::set_new_handler(outOfMemory);
  useFullX87Precision();
  control::install();
  HANDLE standardInput = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE standardOutputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool inputIsConsole = isConsole(standardInput);
  const bool outputIsConsole = isConsole(standardOutputHandle);
  HANDLE const displayConsole = displayHandle(standardOutputHandle, outputIsConsole);

  SystemConsole system;
  ConsoleModes modes(system, inputIsConsole ? standardInput : nullptr, displayConsole,
                     underWine() ? CtrlC::asControlEvent : CtrlC::asKey);
  // A console that refuses the escape sequences (before Windows 10) is drawn
  // through its buffer calls, as every console since Windows NT takes them;
  // TORVEX_CONSOLE_PAINTER=sequences or buffer picks either on any console.
  const bool displayTakesSequences = modes.enter();
  const char* forcedPainter = std::getenv("TORVEX_CONSOLE_PAINTER");

  Screen screen;
  HandleSink standardOutput(standardOutputHandle, HandleSink::Device::stream);
  std::optional<HandleSink> display;
  std::unique_ptr<Painter> painter;
  if (displayConsole && choosePainter(forcedPainter ? forcedPainter : "", displayTakesSequences,
                                      consoleTakesSequencesAsText()) == PainterKind::buffer) {
    painter = std::make_unique<BufferPainter>(system, displayConsole);
  } else if (displayConsole) {
    display.emplace(displayConsole, HandleSink::Device::console);
    painter = std::make_unique<SequencePainter>(*display);
  }
  ConsoleSession session(screen, system, modes, standardOutput, displayConsole, painter.get());
  session.start();

  Keyboard& keyboard = inputIsConsole ? session.makeKeyboard<ConsoleKeyboard>(standardInput)
                                       : session.makeKeyboard<StreamKeyboard>(standardInput);
  ProgramDevices devices{screen, standardOutput, keyboard, inputIsConsole, outputIsConsole};
  RunOutcome outcome = session.finish(runProgram(devices));
  if (endsWithAPause(system, inputIsConsole && displayConsole != nullptr,
                     outcome.signal == 0 && control::ending() == 0, underWine()))
    pauseAtTheEnd(system, standardInput, displayConsole, control::wakeEvent());
  endProcess(outcome);
}
