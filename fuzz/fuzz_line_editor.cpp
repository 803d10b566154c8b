// Lines edited from an arbitrary key stream on a headless console, from an
// arbitrary starting cursor, in screen or stream mode. Checks that the cursor
// stays in the text area and never waits in the pending wrap, that each line
// returned is at most 255 characters and stands on the screen from its origin
// (following the scrolls), that the cells before the origin are untouched,
// and that a line ends only by Enter, a break or the end of input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "base/program_end.h"

namespace {

using namespace torvex;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Scrolls of the text area since the start, counted from the screen's record
// of block operations.
struct ScrollCounter {
  Screen& screen;
  long scrolls = 0;
  void update() {
    check(!screen.bandChangesOverflowed(), "band changes overflowed");
    for (const BandChange& change : screen.bandChanges()) {
      if (change.kind == BandChange::Kind::scrollUp && change.bottom == kTextRows) ++scrolls;
    }
    screen.forgetChanges();
  }
};

// Keys decoded from the fuzz input: a tag byte, then its operands.
class FuzzKeyboard : public Keyboard {
 public:
  FuzzKeyboard(const std::uint8_t* data, std::size_t size, ScrollCounter& counter)
      : data_(data), size_(size), counter_(counter) {}

  Key waitKey() override {
    const Screen& s = counter_.screen;
    check(s.cursorRow() >= 1 && s.cursorRow() <= kTextRows, "cursor row outside the text area");
    check(s.cursorColumn() >= 1 && s.cursorColumn() <= kColumns, "cursor waits outside columns 1-80");
    check(s.cursorVisible(), "cursor hidden at a key wait");
    counter_.update();
    paused_ = false;
    for (;;) {
      if (at_ >= size_) return Key::endOfInput();
      const std::uint8_t tag = take();
      switch (tag & 7) {
        case 0: case 1: case 2: case 3: return Key::character(take());
        case 4: return Key::character(std::uint8_t('a' + (tag >> 3)));
        case 5: {
          auto special = SpecialKey(take() % (std::uint8_t(SpecialKey::altCharacter) + 1));
          return Key::named(special, (tag >> 3) & 7, take());
        }
        case 6: paused_ = true; break;  // the user stops typing here
        case 7: return editingKey(tag >> 3);
      }
    }
  }
  bool keyWaiting() override { return !paused_ && at_ < size_ && (data_[at_] & 7) != 6; }
  void discardKeys() override { at_ = size_; }
  void shortPause() override {}
  bool exhausted() const { return at_ >= size_; }

 private:
  std::uint8_t take() { return at_ < size_ ? data_[at_++] : 0; }

  static Key editingKey(unsigned which) {
    using namespace keys;
    static const Key kEditingKeys[] = {
        kEnter, kBackspace, kTab, kEsc, kCtrlE, kCtrlR, kCtrlT, kCtrlC,
        kLeft, kRight, kHome, kEnd, kIns, kDel, kCtrlLeft, kCtrlRight, kCtrlEnd, kCtrlBreak,
    };
    return kEditingKeys[which % std::size(kEditingKeys)];
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool paused_ = false;
  ScrollCounter& counter_;
};

struct Position {
  long row;  // may run past the text area before scrolls are taken off
  int column;
};

// Cell i of a line whose origin is `origin`.
Position cellOf(Position origin, std::size_t i) {
  const long linear = origin.column - 1 + long(i);
  return {origin.row + linear / kColumns, int(1 + linear % kColumns)};
}

std::vector<Cell> textArea(const Screen& screen) {
  std::vector<Cell> cells;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) cells.push_back(screen.cell(row, column));
  }
  return cells;
}

// After Enter: the line stands from its origin, the cursor lies on it, and
// every cell before the origin is as it was.
void checkLine(const Screen& screen, const std::string& text, Position origin, long shift,
               const std::vector<Cell>& before) {
  check(text.size() <= 255, "line longer than 255");
  Position now{origin.row - shift, origin.column};
  check(now.row >= 1, "origin scrolled off the screen");
  for (std::size_t i = 0; i < text.size(); ++i) {
    Position p = cellOf(now, i);
    check(p.row <= kTextRows, "line runs below the text area");
    check(screen.cell(int(p.row), p.column).code == std::uint8_t(text[i]), "screen differs from line");
  }
  const long cursorLinear = (screen.cursorRow() - now.row) * kColumns + screen.cursorColumn() - now.column;
  check(cursorLinear >= 0 && cursorLinear <= long(text.size()), "cursor off the line after Enter");
  check(!screen.cursorVisible(), "cursor shown after Enter");
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (row > origin.row || (row == origin.row && column >= origin.column)) continue;
      if (row - shift < 1) continue;
      const Cell& old = before[std::size_t((row - 1) * kColumns + column - 1)];
      check(screen.cell(int(row - shift), column) == old, "cell before the origin changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Screen screen;
  StringSink out;
  const bool stream = data[2] & 1;
  Console console(screen, out, stream ? Console::Mode::stream : Console::Mode::screen);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) screen.put(row, column, std::uint8_t('A' + (row + column) % 26));
  }
  if (data[2] & 2) console.toggleKeyRow();
  console.setCursor(1 + data[0] % kTextRows, 1 + data[1] % (kColumns + 1));
  ScrollCounter counter{screen};
  counter.update();
  FuzzKeyboard keyboard(data + 3, size - 3, counter);
  LineEditor editor(console, keyboard);

  for (;;) {
    const CursorPosition start = console.cursorPosition();
    Position origin{start.row, start.column};
    if (start.column > kColumns) origin = {start.row + 1, 1};
    const long scrollsBefore = counter.scrolls;
    const std::vector<Cell> before = textArea(screen);
    const std::size_t outBefore = out.text.size();
    try {
      std::string text = editor.editLine();
      counter.update();
      checkLine(screen, text, origin, counter.scrolls - scrollsBefore, before);
      if (stream) check(out.text.substr(outBefore) == text, "typed line not on standard output");
      console.endTypedLine();
      counter.update();
    } catch (const BreakRequest&) {
      break;
    } catch (const RunTimeFailure& failure) {
      check(failure.message == "Input past end of file", "unexpected failure");
      check(keyboard.exhausted(), "end of input before the input ended");
      break;
    }
  }
  if (stream) {
    const std::size_t length = out.text.size();
    console.writeChar('x');
    check(out.text.size() == length + 1, "echo still on after the line");
  }
  return 0;
}
