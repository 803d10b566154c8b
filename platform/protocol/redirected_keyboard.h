// Keys from a standard input that is not a terminal, on every system: every
// byte is a key as it stands, except that a line feed ends the line like a
// carriage return and a carriage return with a line feed right behind it is
// one line end. The end of the input is Key::endOfInput, for good. The input
// is read as a file of the same bytes would be, whatever its writer's timing
// (a pipe written a byte at a time gives the run that it gives written at
// once). Each system supplies the read itself.
#pragma once

#include <optional>
#include <string>

#include "platform/protocol/session_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class RedirectedKeyboard : public SessionKeyboard {
 public:
  // A file always has a key waiting: its next byte, or its end. The wait for
  // the byte, if any, is the next key wait's.
  bool keyWaiting() override { return true; }
  // Drops the bytes read and not yet taken as keys. Nothing is read to find
  // more: what the input still holds beyond them is read as keys later.
  void discardKeys() override;

 protected:
  explicit RedirectedKeyboard(WaitHooks& hooks) : SessionKeyboard(hooks) {}
  // Waits for more of the input and puts it in `bytes` (empty on entry);
  // false at the input's end. Acts on signals while it waits; a read error
  // throws InputFailure.
  virtual bool read(std::string& bytes) = 0;

 private:
  // A key is at hand while a byte read already is left to take, or at the
  // end; the next byte's key, or the end, otherwise.
  std::optional<Key> keyAtHand() override;
  Key nextKey() override;
  bool fill();
  std::optional<Key> takeByte();

  std::string held_;
  std::size_t next_ = 0;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

}  // namespace torvex
