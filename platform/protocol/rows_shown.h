// The rows of the 25-row screen that a display of fewer rows shows, one
// rule for every painter: the screen's first rows, or, once the cursor goes
// below them (a failure report on the last row, a prompt in a short
// window), the rows that end at the cursor's: the rows above leave the
// display, as on a teletype.
#pragma once

#include <algorithm>

#include "console/screen.h"

namespace torvex {

struct RowsShown {
  int count;  // the rows shown: the display's, at most the screen's
  int above;  // the screen's rows above the display's first row
};

inline RowsShown rowsShown(int displayRows, int cursorRow) {
  const int count = std::clamp(displayRows, 1, kRows);
  return {count, std::max(0, cursorRow - count)};
}

}  // namespace torvex
