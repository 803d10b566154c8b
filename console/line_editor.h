// Taking one typed line of up to 255 characters at the console cursor, with
// the PC editing keys, insert and overwrite mode, the bell, and the break.
#pragma once

#include <string>

#include "console/console.h"
#include "console/keyboard.h"

namespace torvex {

class LineEditor {
 public:
  LineEditor(Console& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  // Edits one line from the console cursor until Enter and returns it whole.
  // Leaves the console cursor where it stood when Enter was pressed. A break
  // key ends the run through breakProgram, the end of redirected input
  // through failProgram; neither returns.
  std::string editLine();

 private:
  Console& console_;
  Keyboard& keyboard_;
};

}  // namespace torvex
