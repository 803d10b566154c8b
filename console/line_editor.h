// Taking one typed line of up to 255 characters at the console cursor, with
// the PC editing keys, insert and overwrite mode, the bell, and the break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/edit_keys.h"
#include "console/edit_line.h"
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
  // Typed characters are taken in batches of at most this many and the
  // screen is brought up to date once per batch.
  static constexpr std::size_t kBatchSize = 16;

  Key awaitKey();
  void act(EditKey action);
  std::string finishLine();

  void putBatch();
  void putIn(std::string_view characters);
  void redisplay(const LineChange& change);

  void stepLeft();
  void stepRight();
  void moveHome();
  void moveToEnd();
  void rewriteToEnd();
  void settlePendingWrap();
  void moveBack(std::size_t cells);

  Console& console_;
  Keyboard& keyboard_;
  EditLine line_;
  std::string batch_;
};

}  // namespace torvex
