// Output held in memory until a flush, on any system: the display's bytes
// or standard output's.
#pragma once

#include "console/byte_sink.h"

namespace torvex {

// How long the last output of a run, and the bytes that give the terminal
// back, wait for a device that takes nothing before they are given up.
inline constexpr int kEndingGiveUpMs = 1000;

class HeldOutput : public ByteSink {
 public:
  // Writes everything held, waiting as long as the device needs. Throws as
  // the run then ends (SignalEnding, OutputFailure, BreakRequest).
  virtual void flush() = 0;
  // Writes what the device takes within `timeoutMs` of no progress and
  // drops the rest; never throws.
  virtual void flushWithin(int timeoutMs) = 0;
};

}  // namespace torvex
