#include "platform/protocol/shown_part.h"

#include <gtest/gtest.h>

namespace torvex {
namespace {

// The part of the screen each smaller terminal shows: the rows end with the
// cursor's once it is below them, and with the key row while it is on unless
// that would leave the cursor above them; the columns move by half the
// width once the cursor is past the last one.
TEST(ShownPart, EachSizeShowsTheCursorAndTheKeyRow) {
  struct Case {
    int rows, columns;
    CursorPosition cursor;
    bool keyRow;
    ShownPart part;
  };
  const Case cases[] = {
      {25, 80, {24, 81}, true, {0, 0}},
      {30, 100, {25, 1}, true, {0, 0}},
      {24, 80, {24, 27}, false, {0, 0}},
      {24, 80, {24, 27}, true, {1, 0}},    // rows 2-25
      {24, 80, {1, 1}, true, {0, 0}},      // the cursor on row 1 keeps it
      {24, 80, {2, 1}, true, {1, 0}},
      {24, 80, {25, 1}, false, {1, 0}},    // a report on the last row
      {23, 80, {24, 27}, false, {1, 0}},
      {23, 80, {24, 27}, true, {2, 0}},
      {23, 80, {2, 5}, true, {1, 0}},
      {23, 80, {12, 5}, false, {0, 0}},
      {15, 58, {24, 27}, false, {9, 0}},
      {15, 58, {24, 27}, true, {10, 0}},
      {15, 58, {24, 58}, false, {9, 0}},
      {15, 58, {24, 59}, false, {9, 22}},  // a step of 29, no further than column 80 needs
      {15, 58, {24, 81}, true, {10, 22}},
      {23, 70, {24, 70}, true, {2, 0}},
      {23, 70, {24, 71}, true, {2, 10}},
      {10, 40, {24, 27}, false, {14, 0}},
      {10, 40, {24, 27}, true, {15, 0}},
      {10, 40, {24, 41}, false, {14, 20}},
      {10, 40, {24, 60}, false, {14, 20}},
      {10, 40, {24, 61}, false, {14, 40}},
      {10, 40, {3, 80}, true, {2, 40}},
      {1, 1, {24, 27}, true, {23, 26}},
  };
  for (const Case& c : cases) {
    ShownPart part = shownPart(c.rows, c.columns, c.cursor, c.keyRow);
    EXPECT_EQ(part, c.part) << c.columns << "x" << c.rows << " cursor " << c.cursor.row << ","
                            << c.cursor.column << (c.keyRow ? " key row" : "") << ": got "
                            << part.rowsAbove << "," << part.columnsLeft;
  }
}

}  // namespace
}  // namespace torvex
