#include "console/console.h"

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
  screen_.cursorColumn = 1;
  if (screen_.cursorRow < kTextRows) {
    ++screen_.cursorRow;
  } else {
    screen_.scrollUp(1, kTextRows);
  }
}

void Console::screenChar(unsigned char c) {
  if (screen_.cursorColumn > kColumns) screenLineEnd();
  screen_.put(screen_.cursorRow, screen_.cursorColumn, c);
  ++screen_.cursorColumn;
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
      if (screen_.cursorColumn > kColumns) screenLineEnd();
      std::size_t room = kColumns + 1 - screen_.cursorColumn;
      std::string_view run = text.substr(0, room);
      screen_.putText(screen_.cursorRow, screen_.cursorColumn, run);
      screen_.cursorColumn += static_cast<int>(run.size());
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
  int column = toScreen() ? screen_.cursorColumn : streamColumn_;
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
  screen_.keyRowShown = keyRowShown_;
  if (!keyRowShown_) return;
  for (int key = 1; key <= kKeyRowKeys; ++key) {
    screen_.putText(kRows, kKeyRowColumnsPerKey * (key - 1) + 1, std::to_string(key));
  }
}

CursorPosition Console::cursorPosition() const {
  return {screen_.cursorRow, screen_.cursorColumn};
}

void Console::setCursor(int row, int column) {
  screen_.cursorRow = row;
  screen_.cursorColumn = column;
}

void Console::showCursor(CursorShape shape) {
  screen_.cursorShape = shape;
  screen_.cursorVisible = true;
}

void Console::hideCursor() { screen_.cursorVisible = false; }

void Console::toggleKeyRow() {
  keyRowShown_ = !keyRowShown_;
  drawLastRow();
}

void Console::recordTypedLine(std::string_view text) {
  if (mode_ == Mode::stream) streamWrite(text);
}

void Console::endTypedLine() {
  if (mode_ == Mode::stream) streamLineEnd();
  screenLineEnd();
}

void Console::reportChar(unsigned char c) {
  Screen& s = screen_;
  if (c == '\r') {
    s.cursorColumn = 1;
  } else if (c == '\n') {
    if (s.cursorColumn > kColumns) s.cursorColumn = kColumns;
    if (s.cursorRow < kRows) {
      ++s.cursorRow;
    } else {
      s.scrollUp(1, kRows);
    }
  } else {
    if (s.cursorColumn > kColumns) {
      s.cursorColumn = 1;
      reportChar('\n');
    }
    s.put(s.cursorRow, s.cursorColumn, c);
    ++s.cursorColumn;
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
  if (keyRowShown_) {
    keyRowShown_ = false;
    drawLastRow();
  }
  if (screen_.cursorColumn > kColumns) screen_.cursorColumn = kColumns;
  showCursor(CursorShape::normal);
}

}  // namespace torvex
