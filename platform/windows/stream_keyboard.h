// Keys from a standard input that is not the console, read as bytes with no
// translation (a 0x1A or a NUL is a key like any other): every byte is a key
// as it stands, except that a line feed ends the line like a carriage return
// and a carriage return with a line feed right behind it is one line end.
// The end of the input (also a standard input that is not there) is
// Key::endOfInput, for good; a read error ends the run with InputFailure.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "console/keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class StreamKeyboard : public Keyboard {
 public:
  StreamKeyboard(HANDLE input, WaitHooks& hooks);

  Key waitKey() override;
  bool keyWaiting() override;
  // Drops the bytes read already and not yet taken; nothing more is read.
  void discardKeys() override;
  void shortPause() override;

 private:
  bool fill(bool block);
  bool readable();
  std::optional<Key> takeByte();

  HANDLE input_;
  WaitHooks& hooks_;
  bool pipe_;
  std::string held_;
  std::size_t next_ = 0;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

}  // namespace torvex
