// Keys from the terminal on standard input, in raw mode: the bytes the
// terminal sends decoded into PC keys. A lone Escape waits 25 ms for the
// rest of a sequence, and as long as the terminal's replies are awaited
// while they are. Replies go to the hooks, never into the keys. A terminal
// that goes away ends the run as a hang-up. It reads only when no decoded
// key is left and no more than the decoder has room for, so a paste of any
// length waits in the terminal's buffer. A line feed typed before torvex
// took the terminal, under settings that turned Enter into a line feed, is
// Enter; a later one is Ctrl+J.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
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
  // Drops the keys decoded and the bytes the terminal holds unread; replies
  // still due among them are taken first.
  void discardKeys() override;
  void shortPause() override;

  // Before the terminal is given back (an ending, a stop): waits for the
  // replies still due, as long as they are, and takes them, so that none is
  // left for the shell. Keys read meanwhile stay typed ahead, in order.
  void awaitReplies();
  // Whether Ctrl-C or Ctrl-Break is among the keys typed so far; reads what
  // the terminal holds without waiting. The keys stay typed ahead.
  bool breakWaiting();

 private:
  void followReplyWindow();
  std::optional<Key> decoded();
  void passReplies();
  void decodeAhead();
  void feed(char* bytes, std::size_t size);
  ssize_t readAvailable();
  bool readSome(int timeoutMs);

  int fd_;
  WaitHooks& hooks_;
  bool writeOnly_;
  KeyDecoder decoder_;
  std::deque<Key> typedAhead_;  // decoded and not yet taken, before what the decoder holds
  std::size_t cookedBytes_ = 0;  // of the bytes still to be read, typed under cooked settings
};

}  // namespace torvex
