#include "platform/windows/console_modes.h"

namespace torvex {

namespace {

constexpr DWORD kInputOff = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                            ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
constexpr DWORD kOutputOn = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                            DISABLE_NEWLINE_AUTO_RETURN;

}  // namespace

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
  if (display_ && outputModeKnown_) {
    if (!console_.setMode(display_, outputMode_ | kOutputOn)) {
      console_.setMode(display_, outputMode_);
      return false;
    }
  }
  if (display_ && outputCodePage_ != kUtf8CodePage) console_.setOutputCodePage(kUtf8CodePage);
  if (input_ && inputModeKnown_)
    console_.setMode(input_, (inputMode_ & ~kInputOff) | ENABLE_WINDOW_INPUT);
  entered_ = true;
  return true;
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
