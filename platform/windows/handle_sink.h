// Buffered output to a handle: the console's output or standard output,
// written as bytes with no translation. Bytes wait in memory until flush
// (before every key wait) or until the buffer is full.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "console/byte_sink.h"

namespace torvex {

class HandleSink : public ByteSink {
 public:
  // A console that fails has gone away; that ends the run as a hang-up.
  // Elsewhere a failure is an output failure, a reader gone a broken pipe.
  enum class Device { stream, console };

  HandleSink(HANDLE handle, Device device) : handle_(handle), device_(device) {}

  // Throws SignalEnding when an ending has come.
  void write(std::string_view bytes) override;
  // Writes everything held. Throws SignalEnding or OutputFailure (with the
  // system's error code).
  void flush();
  // Writes what the handle takes and drops the rest; never throws.
  void flushWithin();
  void discard();

  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
  Device device_;
  std::string held_;
};

// Writes `bytes` to `handle` as far as it takes them; whether all were written.
bool writeAll(HANDLE handle, std::string_view bytes);

}  // namespace torvex
