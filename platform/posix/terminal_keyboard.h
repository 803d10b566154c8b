// Keys from the terminal on standard input, in raw mode: the bytes the
// terminal sends decoded into PC keys. A lone Escape waits 25 ms for the
// rest of a sequence, and as long as the terminal's replies are awaited
// while they are. Replies go to the hooks, never into the keys. A terminal
// that goes away ends the run as a hang-up. It reads only when no decoded
// key is left and no more than the decoder has room for, so a paste of any
// length waits in the terminal's buffer.
#pragma once

#include <optional>

#include "console/keyboard.h"
#include "platform/protocol/key_decoder.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class TerminalKeyboard : public Keyboard {
 public:
  // A terminal opened for writing only ends the run with InputFailure at
  // the first read.
  TerminalKeyboard(int fd, WaitHooks& hooks);

  Key waitKey() override;
  bool keyWaiting() override;
  // Drops the keys decoded and the bytes the terminal holds unread.
  void discardKeys() override;
  void shortPause() override;

 private:
  std::optional<Key> decoded();
  void passReplies();
  bool readSome(int timeoutMs);

  int fd_;
  WaitHooks& hooks_;
  bool writeOnly_;
  KeyDecoder decoder_;
  std::optional<Key> ahead_;
};

}  // namespace torvex
