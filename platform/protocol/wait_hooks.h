// What a keyboard asks of the rest of the platform around its waits.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/protocol/reply_scanner.h"

namespace torvex {

class WaitHooks {
 public:
  // The length of the short pause before the last key wait of a failure
  // report or a break: about a tenth of a second.
  static constexpr int kShortPauseMs = 100;

  virtual ~WaitHooks() = default;
  // Everything written so far reaches the display and standard output.
  virtual void beforeWait() = 0;
  // Acts on the signals that came: throws SignalEnding for an ending one,
  // stops and continues, redraws after a resize.
  virtual void actOnSignals() = 0;
  // A reply of the terminal to a query, found among the keys.
  virtual void takeReply(std::string_view) {}
  // How many milliseconds more the terminal's replies are awaited (0: none).
  virtual int replyWaitMs() { return 0; }
  // What may be a reply among the keys now: whatever has a reply's form
  // while replies are awaited.
  virtual ReplyMode replyMode() { return replyWaitMs() > 0 ? ReplyMode::due : ReplyMode::none; }
  // Whether the terminal sends each character as one byte of Latin-1 (it
  // is in an 8-bit character set) rather than as UTF-8.
  virtual bool latin1Input() { return false; }
  // While the replies are awaited before the terminal goes back (an ending,
  // a stop): how many milliseconds more that may last at most (0: no
  // longer).
  virtual int awaitLeftMs() { return 0; }
  // How many of the bytes the terminal holds unread, from the first, were
  // typed before torvex took the terminal, under settings that turned Enter
  // into a line feed; each count is given once.
  virtual std::size_t takeTypedBefore() { return 0; }
  // Lets `ms` milliseconds pass, acting on signals meanwhile; where nothing
  // is shown (a test, a run under node), at once.
  virtual void pause(int /*ms*/) {}

  // The short pause: the picture brought up to date, then kShortPauseMs of
  // pause.
  void shortPause() {
    beforeWait();
    pause(kShortPauseMs);
  }
};

}  // namespace torvex
