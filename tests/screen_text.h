// Reading the cell screen back as text, for comparing whole rows.
#pragma once

#include <string>

#include "console/screen.h"

namespace torvex::testing {

inline std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += char(screen.cell(row, column).code);
  return text;
}

// The row with its trailing blanks removed.
inline std::string rowTrimmed(const Screen& screen, int row) {
  std::string text = rowText(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace torvex::testing
