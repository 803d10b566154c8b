#include "platform/protocol/terminal_renderer.h"

#include <algorithm>
#include <utility>

#include "platform/protocol/cp437.h"
#include "platform/protocol/escape_sequences.h"

namespace torvex {

namespace {

// CUP in its shortest form.
std::string cursorPosition(int row, int column) {
  if (column == 1) return row == 1 ? std::string(sequence::kCursorHome) : sequence::cursorToRow(row);
  return sequence::cursorPosition(row, column);
}

static_assert(kTextAttribute == 7, "sequence::kTextAttributes draws light grey on black");

// About the bytes of an erase with the cursor move before it.
constexpr int kEraseCost = 8;
// An erase to the end of the line beats writing this many blanks.
constexpr int kEraseToEndCost = 4;
// Up to this many rows a scroll at the bottom margin is made by IND, one
// byte pair a row, rather than by SU.
constexpr int kMostIndexScrolls = 2;
// Up to this many columns a move is made by back spaces, or by writing the
// cells passed over again, rather than by CUB or CUF.
constexpr int kMostStepMoves = 4;

const std::string& shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

// A scroll followed at once by a blank of its band need not be made.
bool blanks(const BandChange& later, const BandChange& scroll) {
  return later.kind == BandChange::Kind::blank && later.top <= scroll.top &&
         later.bottom >= scroll.bottom;
}

}  // namespace

TerminalRenderer::TerminalRenderer(ByteSink& out, int rows, int columns) : terminal_(out) {
  resize(rows, columns);
}

void TerminalRenderer::resize(int rows, int columns) {
  terminalRows_ = std::max(rows, 1);
  terminalColumns_ = std::max(columns, 1);
  shownRows_ = std::min(terminalRows_, kRows);
  shownColumns_ = std::min(terminalColumns_, kColumns);
  shownCellsKnown_ = false;
}

void TerminalRenderer::redrawAll(Screen& screen) {
  shownCellsKnown_ = false;
  present(screen);
}

// On a terminal of fewer than 25 rows the picture follows the cursor when it
// goes below the rows shown (a failure report on the last row, say): the
// rows above leave the terminal as the report scrolls, as on a teletype.
// Such a shifted picture is drawn by its differences alone.
void TerminalRenderer::present(Screen& screen) {
  int offset = std::max(0, screen.cursorRow() - shownRows_);
  if (offset != rowsAbove_) {
    rowsAbove_ = offset;
    shownCellsKnown_ = false;
  }
  bool replay = shownCellsKnown_ && rowsAbove_ == 0;
  if (!shownCellsKnown_) startOver();
  if (!screen.cursorVisible() && cursorVisible_ != State::off) {
    emit(sequence::kCursorHidden.set);
    cursorVisible_ = State::off;
  }
  if (replay) replayBandChanges(screen);
  drawDifferences(screen);
  if (screen.cursorVisible()) placeCursor(screen);
  unsigned bells = screen.bells();
  screen.forgetChanges();
  if (!unsent_.empty()) {
    std::string bytes;
    std::swap(bytes, unsent_);
    terminal_.write(bytes);
  }
  writeBells(bells);
}

// However many bells rang since the terminal was last brought up to date
// (a long paste rings one per dropped batch), the terminal sounds one.
void TerminalRenderer::writeBells(unsigned count) {
  if (count > 0) terminal_.write(std::string_view(&sequence::kBell, 1));
}

CursorPosition TerminalRenderer::shownCursor(const Screen& screen) const {
  int row = std::clamp(screen.cursorRow() - rowsAbove_, 1, shownRows_);
  int column = std::clamp(screen.cursorColumn(), 1, shownColumns_);
  return {row, column};
}

void TerminalRenderer::paintBlanks() {
  paintsBlanks_ = true;
  shownCellsKnown_ = false;
}

void TerminalRenderer::releaseCursorColour() {
  if (!std::exchange(cursorColourHeld_, false) || !shownCellsKnown_) return;
  if (!sequence::takes(dialect_, sequence::kCursorColour)) return;
  terminal_.write(sequence::kCursorColour.set);
  cursorColourSet_ = true;
}

void TerminalRenderer::handedOver() {
  shownCellsKnown_ = false;
  cursorColourSet_ = false;
  cursorRow_ = cursorColumn_ = 0;
}

// The erase goes first, in the terminal's own colours; each row's characters
// follow from its first to its last that is not blank, with the longer runs
// of blanks among them skipped.
std::string TerminalRenderer::pictureInOwnColours(const Screen& screen) const {
  std::string bytes(sequence::kTextAttributes.reset);
  bytes += sequence::kEraseScreen;
  auto code = [&](int row, int column) { return screen.cell(row + rowsAbove_, column).code; };
  auto blank = [&](int row, int column) { return code(row, column) == ' ' || code(row, column) == 0; };
  for (int row = 1; row <= shownRows_ && row + rowsAbove_ <= kRows; ++row) {
    int column = 1;  // where the terminal's cursor stands in the row, once in it
    while (column <= shownColumns_) {
      int start = column;
      while (start <= shownColumns_ && blank(row, start)) ++start;
      if (start > shownColumns_) break;
      if (column == 1) {
        bytes += cursorPosition(row, start);
      } else if (start - column > kMostStepMoves) {
        bytes += sequence::cursorForward(start - column);
      } else {
        bytes.append(static_cast<std::size_t>(start - column), ' ');
      }
      for (column = start; column <= shownColumns_ && !blank(row, column); ++column) {
        bytes += cp437Glyph(code(row, column));
      }
    }
  }
  return bytes;
}

// The terminal's modes as this renderer needs them, and an empty picture.
void TerminalRenderer::startOver() {
  emit(sequence::kTextAttributes.set);
  for (const sequence::Setting& mode : sequence::kModes) {
    if (!sequence::takes(dialect_, mode)) continue;
    if (mode.answer == sequence::Answer::cursorColour) {
      if (cursorColourHeld_) continue;
      cursorColourSet_ = true;
    }
    emit(mode.set);
  }
  cursorVisible_ = State::off;
  blockCursor_ = State::unknown;
  scrollTop_ = scrollBottom_ = 0;
  if (shownRows_ >= 2) setScrollRegion(1, std::min(kTextRows, shownRows_));
  emit(sequence::kEraseScreen);
  shownCells_.fill(erased());
  edgePainted_.fill(!paintsBlanks_);
  shownCellsKnown_ = true;
  scrolled_ = false;
  cursorRow_ = cursorColumn_ = 0;
  // Rows below the screen's are painted once: nothing scrolls or erases them.
  if (paintsBlanks_) {
    for (int row = kRows + 1; row <= terminalRows_; ++row) {
      emit(sequence::cursorToRow(row));
      emit(std::string(static_cast<std::size_t>(terminalColumns_), ' '));
    }
  }
}

bool TerminalRenderer::shownBlank(int top, int bottom) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      if (shownCell(row, column) != ' ') return false;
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
    } else if (!paintsBlanks_ && (i < changes.size() || erasingPays(screen, top, bottom))) {
      blankBand(top, bottom);
    }
  }
}

void TerminalRenderer::scrollBand(int top, int bottom, int count) {
  if (shownBlank(top, bottom)) return;
  if (top == bottom || count > bottom - top) {
    blankBand(top, bottom);
    return;
  }
  setScrollRegion(top, bottom);
  if (cursorRow_ == bottom && count <= kMostIndexScrolls && takesIndex()) {
    for (int i = 0; i < count; ++i) emit(sequence::kIndex);
  } else {
    emit(sequence::scrollUp(count));
  }
  scrolled_ = true;
  auto first = shownCells_.begin() + (top - 1) * kColumns;
  auto last = shownCells_.begin() + bottom * kColumns;
  std::copy(first + count * kColumns, last, first);
  std::fill(last - count * kColumns, last, scrolledIn());
  auto edges = edgePainted_.begin();
  std::copy(edges + top - 1 + count, edges + bottom, edges + top - 1);
  std::fill(edges + bottom - count, edges + bottom, scrolledIn() == ' ');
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
      differing += code != shownCell(row, column);
      drawnAfterErase += code != ' ';
    }
  }
  return differing > drawnAfterErase + kEraseCost;
}

// Chooses the erase that blanks the band in fewest bytes, using rows that are
// blank already above or below it.
// Where erasing leaves the terminal's default colours, the band's cells are
// only marked to be painted.
void TerminalRenderer::blankBand(int top, int bottom) {
  if (shownBlank(top, bottom)) return;
  if (paintsBlanks_) {
    std::fill(shownCells_.begin() + (top - 1) * kColumns, shownCells_.begin() + bottom * kColumns,
              kUnpainted);
    return;
  }
  bool blankAbove = shownBlank(1, top - 1);
  bool blankBelow = shownBlank(bottom + 1, shownRows_);
  if (blankAbove && blankBelow) {
    emit(sequence::kEraseScreen);
    edgesErased(1, shownRows_);
  } else if (blankBelow) {
    moveTo(top, 1);
    emit(sequence::kEraseBelow);
    edgesErased(top, shownRows_);
  } else if (blankAbove) {
    moveTo(bottom, shownColumns_);
    emit(sequence::kEraseAbove);
    edgesErased(1, bottom - 1);  // the erase ends at the cursor
  } else {
    for (int row = top; row <= bottom; ++row) {
      if (shownBlank(row, row)) continue;
      moveTo(row, 1);
      emit(sequence::kEraseLine);
      edgesErased(row, row);
    }
  }
  std::fill(shownCells_.begin() + (top - 1) * kColumns, shownCells_.begin() + bottom * kColumns, ' ');
}

// Erased whole (not painted): the rows' cells past the screen's columns show
// the current background too.
void TerminalRenderer::edgesErased(int top, int bottom) {
  std::fill(edgePainted_.begin() + top - 1, edgePainted_.begin() + bottom, true);
}

void TerminalRenderer::setScrollRegion(int top, int bottom) {
  if (scrollTop_ == top && scrollBottom_ == bottom) return;
  emit(sequence::scrollRegion(top, bottom));
  scrollTop_ = top;
  scrollBottom_ = bottom;
  cursorRow_ = cursorColumn_ = 0;  // the terminal homes its cursor
}

void TerminalRenderer::drawDifferences(const Screen& screen) {
  for (int row = 1; row <= shownRows_; ++row) drawRow(screen, row);
}

// One row of the terminal: the screen's row `row` below the rows above it.
void TerminalRenderer::drawRow(const Screen& screen, int row) {
  int end = blankTail(screen, row);
  for (int column = 1; column < end; ++column) {
    std::uint8_t code = screen.cell(row + rowsAbove_, column).code;
    if (shownCell(row, column) != code) writeCell(row, column, code);
  }
  if (end <= shownColumns_) {
    moveTo(row, end);
    emit(sequence::kEraseToLineEnd);
    std::fill(&shownCell(row, end), &shownCell(row, shownColumns_) + 1, ' ');
    edgesErased(row, row);
  }
  if (terminalColumns_ > kColumns && !edgePainted_[row - 1]) paintEdge(row);
}

// The cells past the screen's columns, on a terminal wider than the screen,
// where a scroll or an erase left the terminal's default colours: erased in
// the current ones, or painted with blanks where the terminal erases in its
// default colours too.
void TerminalRenderer::paintEdge(int row) {
  moveTo(row, kColumns + 1);
  if (paintsBlanks_) {
    emit(std::string(static_cast<std::size_t>(terminalColumns_ - kColumns), ' '));
    cursorColumn_ = 0;
  } else {
    emit(sequence::kEraseToLineEnd);
  }
  edgePainted_[row - 1] = true;
}

// Where the row's trailing blanks begin when it pays to erase them with one
// erase to the end of the line; past the last column when it does not (or
// when erased cells would not be black).
int TerminalRenderer::blankTail(const Screen& screen, int row) {
  if (paintsBlanks_) return shownColumns_ + 1;
  int start = shownColumns_ + 1;
  while (start > 1 && screen.cell(row + rowsAbove_, start - 1).code == ' ') --start;
  while (start <= shownColumns_ && shownCell(row, start) == ' ') ++start;
  int toBlank = 0;
  for (int column = start; column <= shownColumns_; ++column) toBlank += shownCell(row, column) != ' ';
  return toBlank > kEraseToEndCost ? start : shownColumns_ + 1;
}

void TerminalRenderer::writeCell(int row, int column, std::uint8_t code) {
  moveTo(row, column);
  emit(cp437Glyph(code));  // never a control byte
  shownCell(row, column) = code;
  // With autowrap off the terminal keeps its cursor in the last column.
  cursorColumn_ = column == terminalColumns_ ? 0 : column + 1;
}

void TerminalRenderer::moveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  std::string best = cursorPosition(row, column);
  if (cursorRow_ != 0 && verticalMoveReaches(row)) {
    std::string path;
    if (row < cursorRow_) path = sequence::cursorUp(cursorRow_ - row);
    if (row > cursorRow_) path = sequence::cursorDown(row - cursorRow_);
    path += horizontalMove(row, cursorColumn_, column);
    best = shorter(best, path);
    if (row == cursorRow_ + 1 && nextLineStaysInPlace() && takesIndex()) {
      best = shorter(best, std::string(sequence::kNextLine) + horizontalMove(row, 1, column));
    }
  }
  emit(best);
  cursorRow_ = row;
  cursorColumn_ = column;
}

// CUD from a row above the bottom margin stops at that margin, CUU from a
// row below the top margin at that one (xterm's rule).
bool TerminalRenderer::verticalMoveReaches(int row) const {
  if (scrollTop_ == 0) return row == cursorRow_;
  if (row > cursorRow_) return cursorRow_ > scrollBottom_ || row <= scrollBottom_;
  return cursorRow_ < scrollTop_ || row >= scrollTop_;
}

// A next-line (NEL) from the cursor's row moves down without scrolling: the
// row is not the bottom of the scroll region nor the terminal's last row.
bool TerminalRenderer::nextLineStaysInPlace() const {
  return scrollBottom_ != 0 && cursorRow_ != scrollBottom_ && cursorRow_ < terminalRows_;
}

// The shortest way along the row: back spaces or CUB to the left; the cells
// passed over written again, or CUF, to the right; or a carriage return and
// on from column 1. `from` is 0 when the column is unknown.
std::string TerminalRenderer::horizontalMove(int row, int from, int to) const {
  auto forward = [&](int start) {
    std::string skip = sequence::cursorForward(to - start);
    if (to - start > kMostStepMoves || !shownAsDrawn(row, start, to)) return skip;
    return shorter(skip, rewrite(row, start, to));
  };
  std::string best(1, sequence::kCarriageReturn);
  if (to != 1) best += forward(1);
  if (from == 0) return best;
  if (from == to) return {};
  if (to < from) {
    int back = from - to;
    best = shorter(best, back <= kMostStepMoves ? std::string(back, sequence::kBackspace)
                                                : sequence::cursorBack(back));
  } else {
    best = shorter(best, forward(from));
  }
  return best;
}

// Whether the cells from..to-1 of the row show characters that are known.
bool TerminalRenderer::shownAsDrawn(int row, int from, int to) const {
  for (int column = from; column < to; ++column) {
    if (shownCell(row, column) == kUnpainted) return false;
  }
  return true;
}

// The cells from..to-1 of the row as the terminal shows them already, so
// writing them moves the cursor without changing the picture.
std::string TerminalRenderer::rewrite(int row, int from, int to) const {
  std::string bytes;
  for (int column = from; column < to; ++column) {
    bytes += cp437Glyph(static_cast<std::uint8_t>(shownCell(row, column)));
  }
  return bytes;
}

void TerminalRenderer::placeCursor(const Screen& screen) {
  CursorPosition shown = shownCursor(screen);
  moveTo(shown.row, shown.column);
  State block = screen.cursorShape() == CursorShape::insert ? State::on : State::off;
  if (blockCursor_ != block) {
    emit(block == State::on ? sequence::kCursorBlock : sequence::kCursorUnderline);
    blockCursor_ = block;
  }
  if (cursorVisible_ != State::on) {
    emit(sequence::kCursorHidden.reset);
    cursorVisible_ = State::on;
  }
}

}  // namespace torvex
