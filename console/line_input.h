// Asking the user one question: the prompt and "? ", a typed line, and its
// conversion, with "Redo from start" until the line holds a valid answer.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_editor.h"

namespace torvex {

class LineInput {
 public:
  LineInput(Console& console, LineEditor& editor) : console_(console), editor_(editor) {}

  float askSingle(std::string_view prompt);
  std::string askText(std::string_view prompt);

 private:
  std::string takeAnswer(std::string_view prompt);
  void reject(std::string_view message);

  Console& console_;
  LineEditor& editor_;
};

}  // namespace torvex
