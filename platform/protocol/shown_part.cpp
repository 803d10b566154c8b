#include "platform/protocol/shown_part.h"

#include <algorithm>

namespace torvex {

// Rows: those that end with the cursor's once it is below them; with the key
// row on, those that end with it unless the cursor would leave them at the
// top. Columns: none hidden while the cursor is in the first `columns`;
// past them, as many as put it in view, counted in steps of half the width.
ShownPart shownPart(int rows, int columns, CursorPosition cursor, bool keyRowShown) {
  const int shownRows = std::clamp(rows, 1, kRows);
  const int shownColumns = std::clamp(columns, 1, kColumns);
  const int row = std::clamp(cursor.row, 1, kRows);
  const int column = std::clamp(cursor.column, 1, kColumns);
  ShownPart part;
  part.rowsAbove = std::max(0, row - shownRows);
  if (keyRowShown) part.rowsAbove = std::max(part.rowsAbove, std::min(kRows - shownRows, row - 1));
  const int beyond = column - shownColumns;
  if (beyond > 0) {
    const int step = std::max(1, shownColumns / 2);
    part.columnsLeft = std::min(kColumns - shownColumns, (beyond + step - 1) / step * step);
  }
  return part;
}

}  // namespace torvex
