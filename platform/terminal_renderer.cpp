#include "platform/terminal_renderer.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace torvex {

namespace {

// "ESC [ n final", with n left out when it is 1.
std::string csi(int n, char final) {
  std::string sequence = "\x1b[";
  if (n != 1) sequence += std::to_string(n);
  sequence += final;
  return sequence;
}

std::string cursorPosition(int row, int column) {
  if (column == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}


// About the bytes of an erase with the cursor move before it.
constexpr int kEraseCost = 8;
// An erase to the end of the line beats writing this many blanks.
constexpr int kEraseToEndCost = 4;

const std::string& shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

// A scroll followed at once by a blank of its band need not be made.
bool blanks(const BandChange& later, const BandChange& scroll) {
  return later.kind == BandChange::Kind::blank && later.top <= scroll.top &&
         later.bottom >= scroll.bottom;
}

}  // namespace

TerminalRenderer::TerminalRenderer(ByteSink& out, int rows, int columns) : out_(out) {
  resize(rows, columns);
}

void TerminalRenderer::resize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  shownRows_ = std::min(rows_, kRows);
  shownColumns_ = std::min(columns_, kColumns);
  shadowValid_ = false;
}

void TerminalRenderer::redrawAll(Screen& screen) {
  shadowValid_ = false;
  present(screen);
}

// On a terminal of fewer than 25 rows the picture follows the cursor when it
// goes below the rows shown (a failure report on the last row, say): the
// rows above leave the terminal as the report scrolls, as on a teletype.
// Such a shifted picture is drawn by its differences alone.
void TerminalRenderer::present(Screen& screen) {
  int offset = std::max(0, screen.cursorRow - shownRows_);
  if (offset != offset_) {
    offset_ = offset;
    shadowValid_ = false;
  }
  bool replay = shadowValid_ && offset_ == 0;
  if (!shadowValid_) startOver();
  if (!screen.cursorVisible && cursorShown_ != State::off) {
    emit("\x1b[?25l");
    cursorShown_ = State::off;
  }
  if (replay) replayBandChanges(screen);
  drawDifferences(screen);
  if (screen.cursorVisible) placeCursor(screen);
  pending_.append(screen.bells(), '\a');
  screen.forgetChanges();
  if (pending_.empty()) return;
  std::string bytes;
  std::swap(bytes, pending_);
  out_.write(bytes);
}

CursorPosition TerminalRenderer::shownCursor(const Screen& screen) const {
  int row = std::clamp(screen.cursorRow - offset_, 1, shownRows_);
  int column = std::clamp(screen.cursorColumn, 1, shownColumns_);
  return {row, column};
}

// The terminal's modes as this renderer needs them, and an empty picture.
void TerminalRenderer::startOver() {
  emit("\x1b[0;37;40m\x1b[?7l\x1b[?25l");
  cursorShown_ = State::off;
  insertShape_ = State::unknown;
  regionTop_ = regionBottom_ = 0;
  if (shownRows_ >= 2) setRegion(1, std::min(kTextRows, shownRows_));
  emit("\x1b[2J");
  shadow_.fill(' ');
  shadowValid_ = true;
  row_ = column_ = 0;
}

bool TerminalRenderer::shadowBlank(int top, int bottom) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      if (shadow(row, column) != ' ') return false;
    }
  }
  return true;
}

// Repeats the screen's scrolls and blanks, clipped to the rows the terminal
// shows. A run of equal scrolls becomes one scroll by that many rows.
void TerminalRenderer::replayBandChanges(const Screen& screen) {
  const std::vector<BandChange>& changes = screen.bandChanges();
  for (std::size_t i = 0; i < changes.size();) {
    BandChange change = changes[i];
    std::size_t count = 1;
    if (change.kind == BandChange::Kind::scrollUp) {
      while (i + count < changes.size() && changes[i + count] == change) ++count;
    }
    int top = change.top;
    int bottom = std::min<int>(change.bottom, shownRows_);
    i += count;
    if (top > bottom) continue;
    if (change.kind == BandChange::Kind::scrollUp) {
      if (i < changes.size() && blanks(changes[i], change)) continue;
      scrollBand(top, bottom, static_cast<int>(count));
    } else if (i < changes.size() || erasingPays(screen, top, bottom)) {
      blankBand(top, bottom);
    }
  }
}

void TerminalRenderer::scrollBand(int top, int bottom, int count) {
  if (shadowBlank(top, bottom)) return;
  if (top == bottom || count > bottom - top) {
    blankBand(top, bottom);
    return;
  }
  setRegion(top, bottom);
  if (row_ == bottom && count <= 2) {
    for (int i = 0; i < count; ++i) emit("\x1b" "D");
  } else {
    emit(csi(count, 'S'));
  }
  auto first = shadow_.begin() + (top - 1) * kColumns;
  auto last = shadow_.begin() + bottom * kColumns;
  std::copy(first + count * kColumns, last, first);
  std::fill(last - count * kColumns, last, ' ');
}

// The last blank of a present is worth erasing only when the band's cells
// now differ from the terminal's in more places than the erase would leave
// to draw (a cleared screen whose key row is drawn again, say).
bool TerminalRenderer::erasingPays(const Screen& screen, int top, int bottom) {
  int differing = 0;
  int drawnAfterErase = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      std::uint8_t code = screen.cell(row, column).code;
      differing += code != shadow(row, column);
      drawnAfterErase += code != ' ';
    }
  }
  return differing > drawnAfterErase + kEraseCost;
}

// Chooses the erase that blanks the band in fewest bytes, using rows that are
// blank already above or below it.
void TerminalRenderer::blankBand(int top, int bottom) {
  if (shadowBlank(top, bottom)) return;
  bool blankAbove = shadowBlank(1, top - 1);
  bool blankBelow = shadowBlank(bottom + 1, shownRows_);
  if (blankAbove && blankBelow) {
    emit("\x1b[2J");
  } else if (blankBelow) {
    moveTo(top, 1);
    emit("\x1b[J");
  } else if (blankAbove) {
    moveTo(bottom, shownColumns_);
    emit("\x1b[1J");
  } else {
    for (int row = top; row <= bottom; ++row) {
      if (shadowBlank(row, row)) continue;
      moveTo(row, 1);
      emit("\x1b[2K");
    }
  }
  std::fill(shadow_.begin() + (top - 1) * kColumns, shadow_.begin() + bottom * kColumns, ' ');
}

void TerminalRenderer::setRegion(int top, int bottom) {
  if (regionTop_ == top && regionBottom_ == bottom) return;
  emit("\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r");
  regionTop_ = top;
  regionBottom_ = bottom;
  row_ = column_ = 0;  // the terminal homes its cursor
}

void TerminalRenderer::drawDifferences(const Screen& screen) {
  for (int row = 1; row <= shownRows_; ++row) {
    int end = blankTail(screen, row);
    for (int column = 1; column < end; ++column) {
      std::uint8_t code = screen.cell(row + offset_, column).code;
      if (shadow(row, column) != code) writeCell(row, column, code);
    }
    if (end <= shownColumns_) {
      moveTo(row, end);
      emit("\x1b[K");
      std::fill(&shadow(row, end), &shadow(row, shownColumns_) + 1, ' ');
    }
  }
}

// Where the row's trailing blanks begin when it pays to erase them with one
// erase to the end of the line; past the last column when it does not.
int TerminalRenderer::blankTail(const Screen& screen, int row) {
  int start = shownColumns_ + 1;
  while (start > 1 && screen.cell(row + offset_, start - 1).code == ' ') --start;
  while (start <= shownColumns_ && shadow(row, start) == ' ') ++start;
  int toBlank = 0;
  for (int column = start; column <= shownColumns_; ++column) toBlank += shadow(row, column) != ' ';
  return toBlank > kEraseToEndCost ? start : shownColumns_ + 1;
}

void TerminalRenderer::writeCell(int row, int column, std::uint8_t code) {
  moveTo(row, column);
  emit(cp437Glyph(code));  // never a control byte
  shadow(row, column) = code;
  // With autowrap off the terminal keeps its cursor in the last column.
  column_ = column == columns_ ? 0 : column + 1;
}

void TerminalRenderer::moveTo(int row, int column) {
  if (row_ == row && column_ == column) return;
  std::string best = cursorPosition(row, column);
  if (row_ != 0 && verticalMoveReaches(row)) {
    std::string path;
    if (row < row_) path = csi(row_ - row, 'A');
    if (row > row_) path = csi(row - row_, 'B');
    path += horizontalMove(row, column_, column);
    best = shorter(best, path);
    if (row == row_ + 1 && nextLineStaysInPlace()) {
      best = shorter(best, "\x1b" "E" + horizontalMove(row, 1, column));
    }
  }
  emit(best);
  row_ = row;
  column_ = column;
}

// CUD from a row above the bottom margin stops at that margin, CUU from a
// row below the top margin at that one (xterm's rule).
bool TerminalRenderer::verticalMoveReaches(int row) const {
  if (regionTop_ == 0) return row == row_;
  if (row > row_) return row_ > regionBottom_ || row <= regionBottom_;
  return row_ < regionTop_ || row >= regionTop_;
}

// A next-line (NEL) from the cursor's row moves down without scrolling: the
// row is not the bottom of the scroll region nor the terminal's last row.
bool TerminalRenderer::nextLineStaysInPlace() const {
  return regionBottom_ != 0 && row_ != regionBottom_ && row_ < rows_;
}

// The shortest way along the row: back spaces or CUB to the left; the cells
// passed over written again, or CUF, to the right; or a carriage return and
// on from column 1. `from` is 0 when the column is unknown.
std::string TerminalRenderer::horizontalMove(int row, int from, int to) const {
  auto forward = [&](int start) {
    std::string skip = csi(to - start, 'C');
    if (to - start > 4) return skip;
    return shorter(skip, rewrite(row, start, to));
  };
  std::string best = "\r";
  if (to != 1) best += forward(1);
  if (from == 0) return best;
  if (from == to) return {};
  if (to < from) {
    int back = from - to;
    best = shorter(best, back <= 4 ? std::string(back, '\b') : csi(back, 'D'));
  } else {
    best = shorter(best, forward(from));
  }
  return best;
}

// The cells from..to-1 of the row as the terminal shows them already, so
// writing them moves the cursor without changing the picture.
std::string TerminalRenderer::rewrite(int row, int from, int to) const {
  std::string bytes;
  for (int column = from; column < to; ++column) {
    bytes += cp437Glyph(shadow(row, column));
  }
  return bytes;
}

void TerminalRenderer::placeCursor(const Screen& screen) {
  CursorPosition shown = shownCursor(screen);
  moveTo(shown.row, shown.column);
  State insert = screen.cursorShape == CursorShape::insert ? State::on : State::off;
  if (insertShape_ != insert) {
    emit(insert == State::on ? "\x1b[2 q" : "\x1b[4 q");
    insertShape_ = insert;
  }
  if (cursorShown_ != State::on) {
    emit("\x1b[?25h");
    cursorShown_ = State::on;
  }
}

}  // namespace torvex
