#include "console/line_editor.h"

#include <algorithm>

#include "console/failure_locations.h"
#include "base/program_end.h"

namespace torvex {

namespace {

// Tab stops every 8 characters of the line.
constexpr std::size_t kTabWidth = 8;

// The echo of a line goes to the screen even when standard output is
// redirected, for as long as the line is being edited, however editing ends.
class EchoScope {
 public:
  explicit EchoScope(Console& console) : console_(console) { console_.beginEcho(); }
  ~EchoScope() { console_.endEcho(); }
  EchoScope(const EchoScope&) = delete;
  EchoScope& operator=(const EchoScope&) = delete;

 private:
  Console& console_;
};

}  // namespace

std::string LineEditor::editLine() {
  EchoScope echo(console_);
  line_ = EditLine{};
  batch_.clear();
  settlePendingWrap();
  for (;;) {
    if (!batch_.empty() && !keyboard_.keyWaiting()) putBatch();
    const Key key = awaitKey();
    const EditKey action = classifyKey(key);
    if (action == EditKey::ordinary) {
      if (batch_.size() == kBatchSize) putBatch();
      batch_ += static_cast<char>(key.code);
      continue;
    }
    if (action == EditKey::ignored) continue;
    // Every other key acts after the characters typed before it.
    putBatch();
    if (switchesInsertOff(action)) line_.insertMode = false;
    if (action == EditKey::enter) return finishLine();
    act(action);
  }
}

Key LineEditor::awaitKey() {
  console_.showCursor(line_.insertMode ? CursorShape::insert : CursorShape::normal);
  const Key key = keyboard_.waitKey();
  console_.hideCursor();
  return key;
}

void LineEditor::act(EditKey action) {
  switch (action) {
    case EditKey::backspace:
      if (auto change = line_.deleteBefore()) redisplay(*change);
      break;
    case EditKey::del:
      if (auto change = line_.deleteAt()) redisplay(*change);
      break;
    case EditKey::tab:
      putIn(std::string(kTabWidth - line_.cursor % kTabWidth, ' '));
      break;
    case EditKey::switchInsert: line_.insertMode = !line_.insertMode; break;
    case EditKey::left:
      if (line_.cursor > 0) stepLeft();
      break;
    case EditKey::right:
      // At the end of the text Right types a blank.
      if (line_.cursor < line_.text.size()) {
        stepRight();
      } else {
        batch_ += ' ';
      }
      break;
    case EditKey::home: moveHome(); break;
    case EditKey::end: moveToEnd(); break;
    case EditKey::previousWord:
      for (std::size_t to = line_.previousWordStart(); line_.cursor > to;) stepLeft();
      break;
    case EditKey::nextWord:
      for (std::size_t to = line_.nextWordStart(); line_.cursor < to;) stepRight();
      break;
    case EditKey::eraseToEnd: redisplay(line_.eraseToEnd()); break;
    case EditKey::eraseLine: redisplay(line_.eraseAll()); break;
    case EditKey::toggleKeyRow: console_.toggleKeyRow(); break;
    case EditKey::bell: console_.ringBell(); break;
    case EditKey::breakKey:
      moveToEnd();
      breakProgram();
    case EditKey::endOfInput:
      moveToEnd();
      failProgram("Input past end of file", failureAt::kInputPastEnd);
    case EditKey::lineFeed:
    case EditKey::ordinary:
    case EditKey::enter:
    case EditKey::ignored:
      break;
  }
}

// Enter: the rest of the line is written again, and the cursor goes back to
// the cell it stood on, where the caller's line end starts.
std::string LineEditor::finishLine() {
  const CursorPosition at = console_.cursorPosition();
  rewriteToEnd();
  console_.setCursor(at.row, at.column);
  console_.recordTypedLine(line_.text);
  return line_.text;
}

void LineEditor::putBatch() {
  if (batch_.empty()) return;
  putIn(batch_);
  batch_.clear();
}

// A batch that does not fit is dropped whole, with one bell.
void LineEditor::putIn(std::string_view characters) {
  if (auto change = line_.putIn(characters)) {
    redisplay(*change);
  } else {
    console_.ringBell();
  }
}

// Rewrites the cells from the first changed position to the end of the old
// or the new text, whichever is longer, and nothing else.
void LineEditor::redisplay(const LineChange& change) {
  moveBack(change.oldCursor - change.first);
  const std::string& text = line_.text;
  console_.writeText(std::string_view(text).substr(change.first));
  if (text.size() < change.oldLength) {
    const std::size_t removed = change.oldLength - text.size();
    console_.writeText(std::string(removed, ' '));
    moveBack(removed);
  }
  if (line_.cursor < text.size()) {
    moveBack(text.size() - line_.cursor);
  } else {
    settlePendingWrap();
  }
}

void LineEditor::stepLeft() {
  moveBack(1);
  --line_.cursor;
}

void LineEditor::stepRight() {
  console_.writeChar(line_.text[line_.cursor]);
  ++line_.cursor;
  settlePendingWrap();
}

void LineEditor::moveHome() {
  const std::size_t length = line_.text.size();
  rewriteToEnd();
  moveBack(length);
  line_.cursor = 0;
}

void LineEditor::moveToEnd() {
  rewriteToEnd();
  settlePendingWrap();
}

void LineEditor::rewriteToEnd() {
  console_.writeText(std::string_view(line_.text).substr(line_.cursor));
  line_.cursor = line_.text.size();
}

// The cursor never waits in the pending wrap: the wrap is made by writing the
// character under the cursor (a blank at the end of the text) into column 1
// of the next row, scrolling if need be, and stepping back onto it.
void LineEditor::settlePendingWrap() {
  if (console_.cursorPosition().column <= kColumns) return;
  const std::string& text = line_.text;
  console_.writeChar(line_.cursor < text.size() ? text[line_.cursor] : ' ');
  moveBack(1);
}

// Each cell back is one column left, or column 80 of the row above from
// column 1; never before row 1, column 1. Nothing is written.
void LineEditor::moveBack(std::size_t cells) {
  if (cells == 0) return;
  const CursorPosition at = console_.cursorPosition();
  const std::size_t cell = std::size_t(at.row - 1) * kColumns + std::size_t(at.column - 1);
  const std::size_t to = cell - std::min(cell, cells);
  console_.setCursor(int(to / kColumns) + 1, int(to % kColumns) + 1);
}

}  // namespace torvex
