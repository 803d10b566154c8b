// Buffered output to a file descriptor: the display terminal or standard
// output. Bytes wait in memory until flush (before every key wait) or until
// the buffer is full.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/protocol/held_output.h"

namespace torvex {

class FdSink : public HeldOutput {
 public:
  // A terminal that fails with EIO has gone away; that ends the run as a
  // hang-up. Elsewhere a failure is an output failure.
  enum class Device { stream, terminal };

  // Each write after poll calls `fd` writable is no longer than the device
  // takes without blocking.
  FdSink(int fd, Device device);

  // Throws SignalEnding when an ending signal has come.
  void write(std::string_view bytes) override;
  // Writes everything held, waiting as long as the device needs. Throws
  // SignalEnding (an ending signal, a broken pipe, a hang-up) or
  // OutputFailure.
  void flush() override;
  // Writes what the device takes within `timeoutMs` of no progress and
  // drops the rest; never throws.
  void flushWithin(int timeoutMs) override;
  // Drops what is held and not written yet, even in the middle of a flush.
  void discard();
  // Called whenever a flush is about to wait for the device and after every
  // signal in that wait, so that a stop can act while the device takes
  // nothing. What is held stays held unless `act` discards it.
  void whileWaiting(std::function<void()> act) { whileWaiting_ = std::move(act); }
  // Once a flush has been blocked for about a second, `breakTyped` is asked
  // every little while whether a break key was typed. If so what the sink
  // holds is dropped and the flush throws BreakRequest. A stream is then
  // given up: from then on the sink writes only what it takes at once. A
  // terminal is given up so at the second such break.
  void watchForBreak(std::function<bool()> breakTyped) { breakTyped_ = std::move(breakTyped); }

  int fd() const { return fd_; }

 private:
  int fd_;
  Device device_;
  std::size_t piece_;  // the most one write gives the device
  std::string held_;
  std::size_t sent_ = 0;  // of held_, written already
  std::function<void()> whileWaiting_;
  std::function<bool()> breakTyped_;
  bool givenUp_ = false;
  bool brokenOnce_ = false;
};

// Writes `bytes` to `fd` in pieces, giving up when the descriptor takes
// nothing for `timeoutMs`. Returns whether all of it was written.
bool writeWithin(int fd, std::string_view bytes, int timeoutMs);

}  // namespace torvex
