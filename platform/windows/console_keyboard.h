// Keys from the console on standard input: its key events (ReadConsoleInputW)
// as PC keys, the break keys that come as control events among them, and
// its size changes passed on to the hooks, whose actOnSignals a wait for
// keys also calls every fifth of a second (to look at the window's size).
// It reads only when no key is left, so a paste of any length waits in the
// console's input buffer.
#pragma once

#include <windows.h>

#include <deque>

#include "platform/protocol/session_keyboard.h"
#include "platform/protocol/wait_hooks.h"
#include "platform/windows/key_events.h"

namespace torvex {

class ConsoleKeyboard : public SessionKeyboard {
 public:
  ConsoleKeyboard(HANDLE input, WaitHooks& hooks);

  bool keyWaiting() override;
  // Drops the keys taken and those the console holds unread.
  void discardKeys() override;

 private:
  std::optional<Key> keyAtHand() override;
  Key nextKey() override;
  Key takeFirst();
  void takeBreakKeys();
  // Takes the events the console holds (waiting for some when `block`).
  void readEvents(bool block);

  HANDLE input_;
  std::deque<Key> keys_;
  ConsoleKeys events_;
};

}  // namespace torvex
