/*
 * Checks the cell screen's starting state, its scroll and blank operations on a band of rows, and
 * the record of changes it keeps for a renderer. Band operations both alter the cells and append
 * to that record, so the tests look at the two separately. forgetChanges() empties the record and
 * leaves the cells alone, which lets a test prepare a screen and then observe a single operation.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvex {
namespace {

std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += static_cast<char>(screen.cell(row, column).code);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Each row carries its own number, so a moved row can be recognised wherever it ends up.
Screen numberedRows() {
  Screen screen;
  for (int row = 1; row <= kRows; ++row) screen.putText(row, 1, "row " + std::to_string(row));
  // Without this, anything recorded during the setup could mix with the one change each case
  // expects.
  screen.forgetChanges();
  return screen;
}

TEST(ScreenTest, StartsBlankWithTheCursorHomeAndHidden) {
  Screen screen;
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(rowText(screen, row), "") << row;
  EXPECT_EQ(screen.cursor(), (CursorPosition{1, 1}));
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorShape(), CursorShape::normal);
  EXPECT_FALSE(screen.keyRowShown());
  EXPECT_TRUE(screen.bandChanges().empty());
}

TEST(ScreenTest, BandOperationsMoveAndBlankOnlyTheirRows) {
  struct Case {
    BandChange change;
    std::vector<std::string> rows;  // rows 1 to 25 afterwards
  };
  // A 0 stands for a blank row; other numbers name the row whose text is expected there.
  auto rows = [](std::vector<int> numbers) {
    std::vector<std::string> texts;
    for (int n : numbers) texts.push_back(n ? "row " + std::to_string(n) : "");
    return texts;
  };
  // Bounds are inclusive and count from 1. Scrolling 1 to 24 puts row 2 on top, blanks row 24 and
  // leaves row 25 alone; scrolling the single row 5 has nothing to move up and just blanks it.
  const Case cases[] = {
      {{BandChange::Kind::scrollUp, 1, 24}, rows({2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0,  25})},
      {{BandChange::Kind::scrollUp, 1, 25}, rows({2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 0})},
      {{BandChange::Kind::scrollUp, 5, 5}, rows({1,  2,  3,  4,  0,  6,  7,  8,  9,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})},
      {{BandChange::Kind::blank, 25, 25}, rows({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0})},
      {{BandChange::Kind::blank, 2, 3}, rows({1,  0,  0,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})},
  };
  for (const Case& c : cases) {
    Screen screen = numberedRows();
    if (c.change.kind == BandChange::Kind::scrollUp) {
      screen.scrollUp(c.change.top, c.change.bottom);
    } else {
      screen.blank(c.change.top, c.change.bottom);
    }
    for (int row = 1; row <= kRows; ++row) {
      // The casts make the bounds print as numbers even if their type is a character-sized
      // integer.
      EXPECT_EQ(rowText(screen, row), c.rows[row - 1]) << int(c.change.top) << "-" << int(c.change.bottom) << " row " << row;
    }
    EXPECT_EQ(screen.bandChanges(), std::vector<BandChange>{c.change});
  }
}

// The renderer repeats up to 64 band operations; past that it is told to
// redraw instead, until it has looked.
TEST(ScreenTest, RemembersBandChangesUntilTooMany) {
  Screen screen;
  for (int i = 0; i < 64; ++i) screen.scrollUp(1, 24);
  EXPECT_EQ(screen.bandChanges().size(), 64u);
  EXPECT_FALSE(screen.bandChangesOverflowed());
  // The 65th operation, of whichever kind, empties the list rather than dropping just the newest
  // entry, since a partial list could not be replayed correctly.
  screen.blank(1, 24);
  EXPECT_TRUE(screen.bandChangesOverflowed());
  EXPECT_TRUE(screen.bandChanges().empty());
  // Once overflowed, further operations are not recorded until forgetChanges().
  screen.scrollUp(1, 24);
  EXPECT_TRUE(screen.bandChanges().empty());
  screen.ringBell();
  screen.ringBell();
  EXPECT_EQ(screen.bells(), 2u);
  screen.forgetChanges();
  EXPECT_FALSE(screen.bandChangesOverflowed());
  EXPECT_EQ(screen.bells(), 0u);
  // Recording starts afresh, with no trace of the 66 earlier operations.
  screen.blank(3, 4);
  EXPECT_EQ(screen.bandChanges(), (std::vector<BandChange>{{BandChange::Kind::blank, 3, 4}}));
}

}  // namespace
}  // namespace torvex
