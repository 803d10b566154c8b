// Keys from the page's terminal (the decoding is DecodingKeyboard's): the
// input events of xterm.js taken through the page's bridge, the browser
// given its turn while none is there. xterm.js sends every key's sequence
// as one input event, so bytes that could begin a longer sequence at the end
// of an event are taken as they stand at once: a lone Escape is the Esc key
// without a wait. The page's Ctrl-Break (its button, or the key where the
// browser gives it) comes as that key.
#pragma once

#include "platform/protocol/decoding_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class PageKeyboard : public DecodingKeyboard {
 public:
  explicit PageKeyboard(WaitHooks& hooks) : DecodingKeyboard(hooks) {}

 private:
  // Takes from the oldest input event; the browser has its turn meanwhile.
  Input read(char* buffer, int timeoutMs) override;
  // Drops the input events not taken yet.
  void dropInput() override;
};

}  // namespace torvex
