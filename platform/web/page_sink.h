// Output held in memory and handed to the page's terminal at a flush
// (before every key wait and at the end of the run), or whenever 64 KB are
// held. The page takes any amount at once, so a flush never waits and never
// fails.
#pragma once

#include <string>
#include <string_view>

#include "platform/protocol/held_output.h"

namespace torvex {

class PageSink : public HeldOutput {
 public:
  void write(std::string_view bytes) override;
  void flush() override;
  // The same as flush: the page never keeps the bytes waiting.
  void flushWithin(int /*timeoutMs*/) override { flush(); }

 private:
  std::string held_;
};

}  // namespace torvex
