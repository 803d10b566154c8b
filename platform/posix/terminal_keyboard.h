// Keys from the terminal on standard input, in raw mode (the decoding is
// DecodingKeyboard's): the terminal polled and read, signals acted on while
// it is awaited. A terminal that goes away ends the run as a hang-up. A
// line feed typed before torvex took the terminal, under settings that
// turned Enter into a line feed, is Enter; a later one is Ctrl+J.
#pragma once

#include <cstddef>

#include "platform/protocol/decoding_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class TerminalKeyboard : public DecodingKeyboard {
 public:
  // A terminal opened for writing only ends the run with InputFailure at
  // the first read.
  TerminalKeyboard(int fd, WaitHooks& hooks);

 private:
  Input read(char* buffer, int timeoutMs) override { return readFrom(buffer, timeoutMs, false); }
  Input readQuietly(char* buffer, int timeoutMs) override { return readFrom(buffer, timeoutMs, true); }
  // Drops what the terminal holds unread.
  void dropInput() override;
  Input readFrom(char* buffer, int timeoutMs, bool quietly);
  short poll(int timeoutMs, bool quietly);

  int fd_;
  bool writeOnly_;
  std::size_t cookedBytes_ = 0;  // of the bytes still to be read, typed under cooked settings
};

}  // namespace torvex
