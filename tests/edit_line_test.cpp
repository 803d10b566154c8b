/*
 * Checks the line editor's model without a terminal: the tests set up an EditLine by text and
 * cursor, call its operations and compare the text, cursor, reported change or word stop that
 * results. The length limit and the word stops run as tables of cases, each case named in its
 * failure message.
 */
#include "console/edit_line.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace torvex {
namespace {

EditLine line(std::string text, std::size_t cursor, bool insertMode = false) {
  EditLine l;
  l.text = std::move(text);
  l.cursor = cursor;
  l.insertMode = insertMode;
  return l;
}

// Putting characters in stops at 255 characters: in insert mode the whole
// line counts, in overwrite mode the place the last character would take.
TEST(EditLineTest, PutInKeepsTheLengthLimit) {
  struct Case {
    const char* what;
    EditLine before;
    std::string characters;
    bool taken;
    std::string text;
    std::size_t cursor;
  };
  const std::string full(kMaxLineLength, 'x');
  const std::string almost(kMaxLineLength - 1, 'x');
  // A batch is taken whole or not at all: in the last case 254 characters leave room for "y", but
  // "yz" would end at 256, so neither goes in. Refusals leave text and cursor as they were.
  const Case cases[] = {
      {"overwrite in the middle", line("abcd", 1), "XY", true, "aXYd", 3},
      {"overwrite past the end", line("abcd", 3), "XY", true, "abcXY", 5},
      {"insert in the middle", line("abcd", 1, true), "XY", true, "aXYbcd", 3},
      {"insert up to the limit", line(almost, 0, true), "y", true, "y" + almost, 1},
      {"insert past the limit", line(full, 0, true), "y", false, full, 0},
      {"overwrite a full line", line(full, 0), "y", true, "y" + full.substr(1), 1},
      {"overwrite past the limit", line(full, kMaxLineLength), "y", false, full, kMaxLineLength},
      {"a batch that would pass the limit", line(almost, kMaxLineLength - 1), "yz", false, almost,
       kMaxLineLength - 1},
  };
  for (const Case& c : cases) {
    EditLine l = c.before;
    std::optional<LineChange> change = l.putIn(c.characters);
    EXPECT_EQ(change.has_value(), c.taken) << c.what;
    EXPECT_EQ(l.text, c.text) << c.what;
    EXPECT_EQ(l.cursor, c.cursor) << c.what;
    if (change) {
      // A change starts where the cursor stood before the call, not where it ends up.
      EXPECT_EQ(change->first, c.before.cursor) << c.what;
    }
  }
}

TEST(EditLineTest, Deletions) {
  EditLine l = line("abc", 0);
  ASSERT_TRUE(l.deleteBefore());  // at 0 the first character goes
  EXPECT_EQ(l.text, "bc");
  EXPECT_EQ(l.cursor, 0u);
  l.cursor = 2;
  EXPECT_FALSE(l.deleteAt());  // nothing at the end
  std::optional<LineChange> change = l.deleteBefore();
  ASSERT_TRUE(change);
  EXPECT_EQ(l.text, "b");
  EXPECT_EQ(change->first, 1u);
  // oldLength is the length before the deletion: "bc" had two characters, and the one at index 1
  // went.
  EXPECT_EQ(change->oldLength, 2u);
  l.text.clear();
  l.cursor = 0;
  EXPECT_FALSE(l.deleteBefore());
}

TEST(EditLineTest, WordStops) {
  struct Case {
    const char* text;
    std::size_t cursor, previous, next;
  };
  // In "14.2 MHz" the words start at 0, 3 and 5, and behind the last one the stop is the length,
  // 8. Text without word characters, such as "-=-", gives its two ends, 0 and 3.
  const Case cases[] = {
      {"14.2 MHz", 0, 0, 3},  // "." is no word character
      {"14.2 MHz", 3, 0, 5},
      {"14.2 MHz", 8, 5, 8},
      {"ab  cd", 4, 0, 6},
      {"ab  cd", 5, 4, 6},
      {"-=-", 2, 0, 3},
  };
  for (const Case& c : cases) {
    EditLine l = line(c.text, c.cursor);
    EXPECT_EQ(l.previousWordStart(), c.previous) << c.text << " at " << c.cursor;
    EXPECT_EQ(l.nextWordStart(), c.next) << c.text << " at " << c.cursor;
  }
}

}  // namespace
}  // namespace torvex
