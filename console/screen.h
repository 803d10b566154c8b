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

  // The cell at (row, column).
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // Writes the character `code` into the cell at (row, column).
  void put(int row, int column, std::uint8_t code);
  // Characters written into one row from `column` on, as one block; the
  // text must fit in the row.
  void putText(int row, int column, std::string_view text);
  // Rows top..bottom move up by one; bottom becomes blank.
  void scrollUp(int top, int bottom);
  // Rows top..bottom become blank.
  void blank(int top, int bottom);

  // The cursor: row 1-25, column 1-81 (81 is the pending wrap). The screen
  // holds it; the console moves it, the renderer shows it.
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  CursorPosition cursor() const { return {cursorRow_, cursorColumn_}; }
  // Moves the cursor to (row, column); nothing is drawn.
  void setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }
  CursorShape cursorShape() const { return cursorShape_; }
  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

  // Whether the last row holds the function-key row: the one record of it,
  // set by the console when it draws or removes the row, asked by the
  // console and the terminal.
  bool keyRowShown() const { return keyRowShown_; }
  void setKeyRowShown(bool shown) { keyRowShown_ = shown; }

  // Counts one bell for the renderer to sound.
  void ringBell() { ++bells_; }

  // What happened since the renderer last looked.
  const std::vector<BandChange>& bandChanges() const { return changes_; }
  bool bandChangesOverflowed() const { return changesOverflowed_; }
  unsigned bells() const { return bells_; }
  // The renderer has looked: the band changes and bells start again from none.
  void forgetChanges();

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void note(BandChange change);

  std::array<Cell, kRows * kColumns> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = false;
  CursorShape cursorShape_ = CursorShape::normal;
  bool keyRowShown_ = false;
  std::vector<BandChange> changes_;
  bool changesOverflowed_ = false;
  unsigned bells_ = 0;
};

}  // namespace torvex
