// Keys from a standard input that is not a terminal: every byte is a key as
// it stands, except that a line feed ends the line like a carriage return
// and a carriage return with a line feed right behind it is one line end.
// The end of the input is Key::endOfInput, for good; a read error ends the
// run with InputFailure. A pipe is read as a file of the same bytes would be,
// whatever its writer's timing.
#pragma once

#include <optional>
#include <string>

#include "console/keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class FileKeyboard : public Keyboard {
 public:
  FileKeyboard(int fd, WaitHooks& hooks);

  Key waitKey() override;
  bool keyWaiting() override;
  // Drops the bytes that were read from the input and not yet taken as keys.
  // Nothing is read to find more: what the input still holds beyond them
  // stays there, to be read as keys later.
  void discardKeys() override;
  void shortPause() override;

 private:
  bool fill(bool block);
  std::optional<Key> takeByte();

  int fd_;
  WaitHooks& hooks_;
  std::string held_;
  std::size_t next_ = 0;
  bool writeOnly_;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

}  // namespace torvex
