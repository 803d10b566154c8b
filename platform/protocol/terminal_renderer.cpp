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

// On a terminal smaller than the screen the part shown follows the cursor
// (shownPart): a part moved is drawn whole again; within one, the scrolls
// and blanks are repeated as far as they fall in it.
void TerminalRenderer::present(Screen& screen) {
  ShownPart part = shownPart(terminalRows_, terminalColumns_, screen.cursor(), screen.keyRowShown());
  if (part != part_) {
    part_ = part;
    shownCellsKnown_ = false;
  }
  bool replay = shownCellsKnown_;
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
  return shownCursor(screen, part_);
}

CursorPosition TerminalRenderer::shownCursor(const Screen& screen, ShownPart part) const {
  int row = std::clamp(screen.cursorRow() - part.rowsAbove, 1, shownRows_);
  int column = std::clamp(screen.cursorColumn() - part.columnsLeft, 1, shownColumns_);
  return {row, column};
}

ShownPart TerminalRenderer::partWithoutKeyRow(const Screen& screen) const {
  return shownPart(terminalRows_, terminalColumns_, screen.cursor(), false);
}

std::uint8_t TerminalRenderer::shownCode(const Screen& screen, int row, int column) const {
  return screen.cell(row + part_.rowsAbove, column + part_.columnsLeft).code;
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

std::string_view TerminalRenderer::glyph(std::uint8_t code) const {
  return latin1_ ? cp437Latin1(code) : cp437Glyph(code);
}

bool TerminalRenderer::drawInLatin1() {
  if (std::exchange(latin1_, true) || !shownCellsKnown_) return false;
  bool beyondAscii = false;
  for (int row = 1; row <= shownRows_; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      const ShownCell cell = shownCell(row, column);
      beyondAscii = beyondAscii || (cell != kUnpainted && cell != 0 && (cell < ' ' || cell > '~'));
    }
  }
  if (!beyondAscii) return false;
  emit(sequence::kStringTerminator);
  shownCellsKnown_ = false;
  return true;
}

void TerminalRenderer::handedOver() {
  shownCellsKnown_ = false;
  cursorColourSet_ = false;
  cursorRow_ = cursorColumn_ = 0;
}

// The erase goes first, in the terminal's own colours; each row's characters
// follow from its first to its last that is not blank, with the longer runs
// of blanks among them skipped. The part shown is the one without the key
// row, which leaves the terminal at an ending.
std::string TerminalRenderer::pictureInOwnColours(const Screen& screen) const {
  std::string bytes(sequence::kTextAttributes.reset);
  bytes += wholeScreenErase();
  const ShownPart part = partWithoutKeyRow(screen);
  auto code = [&](int row, int column) {
    return screen.cell(row + part.rowsAbove, column + part.columnsLeft).code;
  };
  auto blank = [&](int row, int column) { return code(row, column) == ' ' || code(row, column) == 0; };
  for (int row = 1; row <= shownRows_ && row + part.rowsAbove <= kRows; ++row) {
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
        bytes += glyph(code(row, column));
      }
    }
  }
  return bytes;
}

// The whole screen erased in place. A terminal's ED 2 does it; the Windows
// console's moves its window below the last row that is not blank and
// erases there, pushing a page into the scroll-back each time, so in its
// dialect the erase is from home to the end of the screen (ED 0), which it
// does in place.
std::string TerminalRenderer::wholeScreenErase() const {
  if (dialect_ != sequence::Dialect::windowsConsole) return std::string(sequence::kEraseScreen);
  return std::string(sequence::kCursorHome) + std::string(sequence::kEraseBelow);
}

void TerminalRenderer::eraseWholeScreen() {
  emit(wholeScreenErase());
  if (dialect_ == sequence::Dialect::windowsConsole) cursorRow_ = cursorColumn_ = 1;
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
  eraseWholeScreen();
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
// shows (a band reaching above them scrolls the same within them). A run of
// equal scrolls becomes one scroll by that many rows.
void TerminalRenderer::replayBandChanges(const Screen& screen) {
  const std::vector<BandChange>& changes = screen.bandChanges();
  for (std::size_t i = 0; i < changes.size();) {
    BandChange change = changes[i];
    std::size_t count = 1;
    if (change.kind == BandChange::Kind::scrollUp) {
      while (i + count < changes.size() && changes[i + count] == change) ++count;
    }
    int top = std::max(1, change.top - part_.rowsAbove);
    int bottom = std::min(change.bottom - part_.rowsAbove, shownRows_);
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
  if (!takesScrollUp()) {
    scrollByLines(top, bottom, count);
  } else if (cursorRow_ == bottom && count <= kMostIndexScrolls && takesIndex()) {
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

// Without SU, in the fewer bytes of the two: IND from the region's bottom
// row, once a row, or DL from its top row (the margins are set), which may
// leave the cursor in another column (xterm puts it in the first). A line
// feed is not used: the terminal driver may make CR LF of it.
void TerminalRenderer::scrollByLines(int top, int bottom, int count) {
  std::size_t indexing = rowPath(bottom).size() + static_cast<std::size_t>(count) * sequence::kIndex.size();
  std::string deleting = sequence::deleteLines(count);
  if (indexing <= rowPath(top).size() + deleting.size()) {
    moveToRow(bottom);
    for (int i = 0; i < count; ++i) emit(sequence::kIndex);
  } else {
    moveToRow(top);
    emit(deleting);
    cursorColumn_ = 0;
  }
}

// The last blank of a present is worth erasing only when the band's cells
// now differ from the terminal's in more places than the erase would leave
// to draw (a cleared screen whose key row is drawn again, say).
bool TerminalRenderer::erasingPays(const Screen& screen, int top, int bottom) {
  int differing = 0;
  int drawnAfterErase = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      std::uint8_t code = shownCode(screen, row, column);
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
    eraseWholeScreen();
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
    std::uint8_t code = shownCode(screen, row, column);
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
  while (start > 1 && shownCode(screen, row, start - 1) == ' ') --start;
  while (start <= shownColumns_ && shownCell(row, start) == ' ') ++start;
  int toBlank = 0;
  for (int column = start; column <= shownColumns_; ++column) toBlank += shownCell(row, column) != ' ';
  return toBlank > kEraseToEndCost ? start : shownColumns_ + 1;
}

void TerminalRenderer::writeCell(int row, int column, std::uint8_t code) {
  moveTo(row, column);
  emit(glyph(code));  // never a control byte
  shownCell(row, column) = code;
  // With autowrap off the terminal keeps its cursor in the last column.
  cursorColumn_ = column == terminalColumns_ ? 0 : column + 1;
}

void TerminalRenderer::moveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  emit(path(row, column));
  cursorRow_ = row;
  cursorColumn_ = column;
}

// The shortest way to the row, in whatever column: a vertical move keeps
// the cursor's column, CUP puts it in the first.
void TerminalRenderer::moveToRow(int row) {
  std::string bytes = rowPath(row);
  if (bytes.empty()) return;
  if (bytes.back() == 'H') cursorColumn_ = 1;
  emit(bytes);
  cursorRow_ = row;
}

std::string TerminalRenderer::rowPath(int row) const {
  if (cursorRow_ == row) return {};
  std::string position = cursorPosition(row, 1);
  if (cursorRow_ == 0 || !verticalMoveReaches(row)) return position;
  std::string vertical = verticalMove(row);
  return position.size() < vertical.size() ? position : vertical;
}

// CUU or CUD from the cursor's row, where it reaches the row.
std::string TerminalRenderer::verticalMove(int row) const {
  if (row < cursorRow_) return sequence::cursorUp(cursorRow_ - row);
  if (row > cursorRow_) return sequence::cursorDown(row - cursorRow_);
  return {};
}

// The bytes that move the cursor to the cell the shortest way.
std::string TerminalRenderer::path(int row, int column) const {
  std::string best = cursorPosition(row, column);
  if (cursorRow_ != 0 && verticalMoveReaches(row)) {
    std::string along = verticalMove(row) + horizontalMove(row, cursorColumn_, column);
    best = shorter(best, along);
    if (row == cursorRow_ + 1 && nextLineStaysInPlace() && takesIndex()) {
      best = shorter(best, std::string(sequence::kNextLine) + horizontalMove(row, 1, column));
    }
  }
  return best;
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
    bytes += glyph(static_cast<std::uint8_t>(shownCell(row, column)));
  }
  return bytes;
}

void TerminalRenderer::placeCursor(const Screen& screen) {
  CursorPosition shown = shownCursor(screen);
  moveTo(shown.row, shown.column);
  State block = screen.cursorShape() == CursorShape::insert ? State::on : State::off;
  if (blockCursor_ != block) {
    if (dialect_ == sequence::Dialect::linuxConsole)
      emit(block == State::on ? sequence::kConsoleCursorHalfBlock : sequence::kConsoleCursorUnderline);
    else
      emit(block == State::on ? sequence::kCursorBlock : sequence::kCursorUnderline);
    blockCursor_ = block;
  }
  if (cursorVisible_ != State::on) {
    emit(sequence::kCursorHidden.reset);
    cursorVisible_ = State::on;
  }
}

}  // namespace torvex
