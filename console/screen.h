// The 80x25 text screen as cells in memory: the one true picture that the
// terminal renderer mirrors. Rows and columns count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace torvex {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kTextRows = kRows - 1;       // rows 1-24 scroll; row 25 does not
// The colours of every cell, characters and blanks alike: light grey on
// black (PC text attribute 7). A cell holds no attribute of its own, since
// nothing is ever written in another; the renderer sets this one for all.
constexpr std::uint8_t kTextAttribute = 7;

enum class CursorShape : std::uint8_t { normal, insert };

struct CursorPosition {
  int row;
  int column;
  bool operator==(const CursorPosition&) const = default;
};

struct Cell {
  std::uint8_t code = ' ';
  bool operator==(const Cell&) const = default;
};

// A block operation on a band of rows, kept so that a renderer can repeat it
// on the terminal instead of redrawing the rows cell by cell.
struct BandChange {
  enum class Kind : std::uint8_t { scrollUp, blank };
  Kind kind;
  std::uint8_t top;
  std::uint8_t bottom;
  bool operator==(const BandChange&) const = default;
};

class Screen {
 public:
  Screen();

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  void put(int row, int column, std::uint8_t code);
  // Characters written into one row from `column` on, as one block; the
  // text must fit in the row.
  void putText(int row, int column, std::string_view text);
  // Rows top..bottom move up by one; bottom becomes blank.
  void scrollUp(int top, int bottom);
  void blank(int top, int bottom);

  // Cursor: row 1-25, column 1-81 (81 is the pending wrap).
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::normal;
  // The last row holds the function-key row (the console draws it).
  bool keyRowShown = false;

  void ringBell() { ++bells_; }

  // What happened since the renderer last looked.
  const std::vector<BandChange>& bandChanges() const { return changes_; }
  bool bandChangesOverflowed() const { return changesOverflowed_; }
  unsigned bells() const { return bells_; }
  void forgetChanges();

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void note(BandChange change);

  std::array<Cell, kRows * kColumns> cells_{};
  std::vector<BandChange> changes_;
  bool changesOverflowed_ = false;
  unsigned bells_ = 0;
};

}  // namespace torvex
