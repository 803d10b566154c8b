#pragma once

#include <string>
#include <string_view>

namespace torvex {

// Where output's bytes go: standard output, or the display the terminal's
// renderer draws on.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Keeps everything; for tests and for a screen without a terminal.
class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace torvex
