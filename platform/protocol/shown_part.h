// Which part of the 80x25 screen a terminal smaller than it shows, the same
// on every display: the rows follow the cursor and take in the function-key
// row while it is on, wherever the cursor leaves room for it; with fewer
// than 80 columns the cursor's column stays in view, the columns moving by
// half the terminal's width at a time.
#pragma once

#include "console/screen.h"

namespace torvex {

struct ShownPart {
  int rowsAbove = 0;    // screen rows above the terminal's first row
  int columnsLeft = 0;  // screen columns left of its first column
  bool operator==(const ShownPart&) const = default;
};

// For a terminal of `rows` x `columns` cells and the screen's cursor at
// `cursor` (column 81: the wrap pending after column 80).
ShownPart shownPart(int rows, int columns, CursorPosition cursor, bool keyRowShown);

}  // namespace torvex
