// Keys from a standard input that is not the console, read as bytes with no
// translation (a 0x1A or a NUL is a key like any other; the key rules are
// RedirectedKeyboard's). A standard input that is not there is at its end at
// once; a read error ends the run with InputFailure.
#pragma once

#include <windows.h>

#include <string>

#include "platform/protocol/redirected_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class StreamKeyboard : public RedirectedKeyboard {
 public:
  StreamKeyboard(HANDLE input, WaitHooks& hooks);

 private:
  bool read(std::string& bytes) override;

  HANDLE input_;
  bool missing_;
};

}  // namespace torvex
