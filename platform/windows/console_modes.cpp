#include "platform/windows/console_modes.h"

namespace torvex {

namespace {

constexpr DWORD kInputOff = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                            ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
constexpr DWORD kSequencesOn = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
constexpr DWORD kOutputOn = kSequencesOn | DISABLE_NEWLINE_AUTO_RETURN;

}  // namespace

bool SystemConsole::readKeyEvent(HANDLE input, HANDLE wake, ConsoleKeyEvent& event) {
  const HANDLE handles[] = {input, wake};
  for (;;) {
    if (WaitForMultipleObjects(wake ? 2 : 1, handles, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read)) return false;
    if (read == 1 && record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      event = {key.bKeyDown != FALSE, key.wVirtualKeyCode, key.dwControlKeyState,
               static_cast<char16_t>(key.uChar.UnicodeChar)};
      return true;
    }
  }
}

bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The escape sequences, with a line feed that does not also return to
// column 1 (DISABLE_NEWLINE_AUTO_RETURN), as a terminal's; the wrap delayed
// at the last column comes with the sequences and the console's wrap at the
// end of line. A console that refuses the flag (early Windows 10 builds)
// gets the sequences alone with its wrap at the end of line turned off, so
// that a character in the bottom row's last column never scrolls the
// picture, where the renderer has asked for autowrap off (DECAWM), which
// such an early console may not know. One that refuses the sequences keeps
// the mode as found.
bool ConsoleModes::enterOutputMode() {
  if (console_.setMode(display_, outputMode_ | kOutputOn)) return true;
  if (console_.setMode(display_, (outputMode_ | kSequencesOn) & ~ENABLE_WRAP_AT_EOL_OUTPUT)) return true;
  console_.setMode(display_, outputMode_);
  return false;
}

bool ConsoleModes::enter() {
  if (!saved_) {
    if (display_) {
      outputModeKnown_ = console_.getMode(display_, outputMode_);
      cursorKnown_ = console_.getCursor(display_, cursor_);
      outputCodePage_ = console_.outputCodePage();
    }
    if (input_) inputModeKnown_ = console_.getMode(input_, inputMode_);
    saved_ = true;
  }
  const bool sequences = !(display_ && outputModeKnown_) || enterOutputMode();
  if (display_ && outputCodePage_ != kUtf8CodePage) console_.setOutputCodePage(kUtf8CodePage);
  if (input_ && inputModeKnown_) {
    const DWORD processed = ctrlC_ == CtrlC::asControlEvent ? ENABLE_PROCESSED_INPUT : 0;
    console_.setMode(input_, (inputMode_ & ~kInputOff) | ENABLE_WINDOW_INPUT | processed);
  }
  entered_ = true;
  return sequences;
}

void ConsoleModes::restore() {
  if (!entered_) return;
  entered_ = false;
  if (input_ && inputModeKnown_) console_.setMode(input_, inputMode_);
  if (display_) {
    if (outputCodePage_ != 0 && outputCodePage_ != kUtf8CodePage) console_.setOutputCodePage(outputCodePage_);
    if (cursorKnown_) console_.setCursor(display_, cursor_);
    if (outputModeKnown_) console_.setMode(display_, outputMode_);
  }
}

}  // namespace torvex
