// Output held in memory and handed to the page's terminal at a flush
// (before every key wait and at the end of the run), or whenever 64 KB are
// held. The page takes any amount at once, so a flush never waits and never
// fails.
#pragma once

#include <string>
#include <string_view>

#include "console/byte_sink.h"

namespace torvex {

class PageSink : public ByteSink {
 public:
  void write(std::string_view bytes) override;
  void flush();

 private:
  std::string held_;
};

}  // namespace torvex
