/*
 * Changes the cell array and, for scrolled or blanked bands, also logs the operation so that a
 * renderer can replay it. Single characters and text change the cells without a log entry. The log
 * is bounded: once it overflows it stays empty and flagged until forgetChanges.
 */
#include "console/screen.h"

#include <algorithm>

namespace torvex {

namespace {
constexpr std::size_t kMaxRememberedChanges = 64;
}

Screen::Screen() { changes_.reserve(kMaxRememberedChanges); }

void Screen::put(int row, int column, std::uint8_t code) {
  cells_[index(row, column)] = Cell{code};
}

void Screen::putText(int row, int column, std::string_view text) {
  Cell* cell = &cells_[index(row, column)];
  for (unsigned char c : text) *cell++ = Cell{c};
}

void Screen::scrollUp(int top, int bottom) {
  auto first = cells_.begin() + index(top, 1);
  auto last = cells_.begin() + index(bottom + 1, 1);
  // A forward copy suits this overlap because the destination starts before the source. With top
  // equal to bottom nothing is copied and the row is only blanked.
  std::copy(first + kColumns, last, first);
  std::fill(last - kColumns, last, Cell{});
  note({BandChange::Kind::scrollUp, static_cast<std::uint8_t>(top),
        static_cast<std::uint8_t>(bottom)});
}

void Screen::blank(int top, int bottom) {
  std::fill(cells_.begin() + index(top, 1), cells_.begin() + index(bottom + 1, 1), Cell{});
  note({BandChange::Kind::blank, static_cast<std::uint8_t>(top),
        static_cast<std::uint8_t>(bottom)});
}

void Screen::note(BandChange change) {
  if (changesOverflowed_) return;
  if (changes_.size() == kMaxRememberedChanges) {
    changesOverflowed_ = true;
    changes_.clear();
    return;
  }
  changes_.push_back(change);
}

void Screen::forgetChanges() {
  changes_.clear();
  changesOverflowed_ = false;
  bells_ = 0;
}

}  // namespace torvex
