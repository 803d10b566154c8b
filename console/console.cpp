/*
 * Sends output either into the cells of a screen or as bytes to a sink, a choice made again on
 * each call from the mode and the echo flag. On the screen, cursor column 81 means the last cell
 * is filled and a wrap is owed; the next character makes it through a line end. The stream keeps
 * its own column count, so the fit rule of printText holds on both roads. Reports take a separate
 * path with their own rules for CR, LF and scrolling.
 */
#include "console/console.h"

#include <algorithm>
#include <string>

namespace torvex {

namespace {

// The function-key row: the ten keys' numbers, each at the start of its 8
// columns.
constexpr int kKeyRowKeys = 10;
constexpr int kKeyRowColumnsPerKey = 8;

}  // namespace

Console::Console(Screen& screen, ByteSink& standardOutput, Mode mode)
    : screen_(screen), out_(standardOutput), mode_(mode) {}

void Console::screenLineEnd() {
  int row = screen_.cursorRow();
  if (row < kTextRows) {
    ++row;
  } else {
    screen_.scrollUp(1, kTextRows);
  }
  screen_.setCursor(row, 1);
}

void Console::screenChar(unsigned char c) {
  // The owed wrap comes before the position is read, since it moves the cursor and may scroll.
  if (screen_.cursorColumn() > kColumns) screenLineEnd();
  CursorPosition at = screen_.cursor();
  screen_.put(at.row, at.column, c);
  screen_.setCursor(at.row, at.column + 1);
}

void Console::writeChar(unsigned char c) {
  if (toScreen()) {
    screenChar(c);
  } else {
    char byte = static_cast<char>(c);
    streamWrite(std::string_view(&byte, 1));
  }
}

void Console::writeText(std::string_view text) {
  if (toScreen()) {
    // Row by row: whatever fits in the cells left is one block.
    while (!text.empty()) {
      if (screen_.cursorColumn() > kColumns) screenLineEnd();
      CursorPosition at = screen_.cursor();
      // Counts the cursor's own cell: column 78 leaves 81 - 78 = 3. A run that fills them ends at
      // column 81, so the wrap stays pending until more text comes.
      std::size_t room = kColumns + 1 - at.column;
      std::string_view run = text.substr(0, room);
      screen_.putText(at.row, at.column, run);
      screen_.setCursor(at.row, at.column + static_cast<int>(run.size()));
      text.remove_prefix(run.size());
    }
  } else {
    streamWrite(text);
  }
}

void Console::endLine() {
  if (toScreen()) {
    screenLineEnd();
  } else {
    streamLineEnd();
  }
}

void Console::streamWrite(std::string_view text) {
  out_.write(text);
  streamColumn_ += static_cast<int>(text.size());
}

void Console::streamLineEnd() {
  out_.write("\r\n");
  streamColumn_ = 1;
}

void Console::printText(std::string_view text) {
  int column = toScreen() ? screen_.cursorColumn() : streamColumn_;
  // Column 71 leaves 80 - 70 = 10, so ten characters stay on the line and eleven start a new one.
  // A pending wrap leaves 0.
  int left = kColumns - (column - 1);
  if (static_cast<int>(text.size()) > left && column != 1) endLine();
  writeText(text);
}

void Console::printLine(std::string_view text) {
  printText(text);
  endLine();
}

void Console::clearScreen() {
  screen_.blank(1, kTextRows);
  drawLastRow();
  setCursor(1, 1);
}

void Console::drawLastRow() {
  screen_.blank(kRows, kRows);
  if (!screen_.keyRowShown()) return;
  for (int key = 1; key <= kKeyRowKeys; ++key) {
    // Key 10 starts at column 8 * 9 + 1 = 73.
    screen_.putText(kRows, kKeyRowColumnsPerKey * (key - 1) + 1, std::to_string(key));
  }
}

CursorPosition Console::cursorPosition() const { return screen_.cursor(); }

void Console::setCursor(int row, int column) { screen_.setCursor(row, column); }

void Console::showCursor(CursorShape shape) {
  screen_.setCursorShape(shape);
  screen_.setCursorVisible(true);
}

void Console::hideCursor() { screen_.setCursorVisible(false); }

void Console::toggleKeyRow() {
  screen_.setKeyRowShown(!screen_.keyRowShown());
  drawLastRow();
}

void Console::recordTypedLine(std::string_view text) {
  if (mode_ == Mode::stream) streamWrite(text);
}

void Console::endTypedLine() {
  if (mode_ == Mode::stream) streamLineEnd();
  // Not endLine, which in stream mode without echo would reach standard output alone and leave the
  // screen's cursor on the typed line.
  screenLineEnd();
}

void Console::reportChar(unsigned char c) {
  CursorPosition at = screen_.cursor();
  if (c == '\r') {
    screen_.setCursor(at.row, 1);
  } else if (c == '\n') {
    // A line feed keeps its column; a pending wrap counts as column 80.
    int column = std::min(at.column, kColumns);
    if (at.row < kRows) {
      screen_.setCursor(at.row + 1, column);
    } else {
      screen_.scrollUp(1, kRows);
      screen_.setCursor(at.row, column);
    }
  } else {
    if (at.column > kColumns) {
      // Column 1 is set first because the line feed keeps the column; the position is then read
      // again for the new row.
      screen_.setCursor(at.row, 1);
      reportChar('\n');
      at = screen_.cursor();
    }
    screen_.put(at.row, at.column, c);
    screen_.setCursor(at.row, at.column + 1);
  }
}

void Console::writeReport(std::string_view bytes) {
  if (mode_ == Mode::stream) {
    out_.write(bytes);
    for (unsigned char c : bytes) streamColumn_ = (c == '\r' || c == '\n') ? 1 : streamColumn_ + 1;
    return;
  }
  for (unsigned char c : bytes) reportChar(c);
}

void Console::finish() {
  if (screen_.keyRowShown()) {
    // Cleared before the redraw, which draws the numbers again while the flag is set.
    screen_.setKeyRowShown(false);
    drawLastRow();
  }
  CursorPosition at = screen_.cursor();
  if (at.column > kColumns) screen_.setCursor(at.row, kColumns);
  showCursor(CursorShape::normal);
}

}  // namespace torvex
