// Where the sinks cut a write that is longer than a device takes at once.
#include "platform/protocol/utf8_piece.h"

#include <gtest/gtest.h>

#include <string>

namespace torvex {
namespace {

struct PieceCase {
  const char* name;
  std::string bytes;
  std::size_t limit;
  std::size_t expected;
};

// "é" is 2 bytes, "€" 3 and "🙂" 4 in UTF-8.
const PieceCase kCases[] = {
    {"all that fits", "abc", 3, 3},
    {"fewer than the limit", "ab", 16, 2},
    {"nothing", "", 4, 0},
    {"plain text at the limit", "abcdef", 4, 4},
    {"a character that begins at the cut", "abc\xC3\xA9", 3, 3},
    {"2 bytes cut after the first", "ab\xC3\xA9z", 3, 2},
    {"3 bytes cut after the first", "ab\xE2\x82\xAC", 3, 2},
    {"3 bytes cut after the second", "ab\xE2\x82\xAC", 4, 2},
    {"a whole 3-byte character before the cut", "ab\xE2\x82\xAC" "z", 5, 5},
    {"4 bytes cut after the first", "a\xF0\x9F\x99\x82", 2, 1},
    {"4 bytes cut after the third", "a\xF0\x9F\x99\x82", 4, 1},
    {"a whole 4-byte character before the cut", "a\xF0\x9F\x99\x82z", 5, 5},
    {"a character that is the whole limit", "\xF0\x9F\x99\x82\xF0\x9F\x99\x82", 4, 4},
    {"a limit inside the first character", "\xF0\x9F\x99\x82z", 2, 2},
    {"continuation bytes with no lead byte", "a\x80\x80\x80\x80\x80", 5, 5},
    {"a limit of one byte", "\xC3\xA9", 1, 1},
};

TEST(Utf8Piece, EndsAtTheEndOfAWholeCharacter) {
  for (const PieceCase& c : kCases) {
    EXPECT_EQ(wholeCharacterPiece(c.bytes, c.limit), c.expected) << c.name;
  }
}

// Writing a long text in the pieces it gives loses nothing and cuts no
// character, wherever the characters fall against the limit.
TEST(Utf8Piece, PiecesOfALongTextAreWholeCharacters) {
  const std::string characters[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x99\x82"};
  std::string text;
  for (int i = 0; i < 200; ++i) text += characters[(i * 7 + i / 3) % 4];
  for (std::size_t limit : {4u, 5u, 7u, 16u, 63u}) {
    std::string_view rest = text;
    std::string joined;
    while (!rest.empty()) {
      const std::size_t length = wholeCharacterPiece(rest, limit);
      ASSERT_GT(length, 0u);
      ASSERT_LE(length, limit);
      if (length < rest.size()) {
        EXPECT_GE(length + 3, limit) << "limit " << limit;
        EXPECT_NE(static_cast<unsigned char>(rest[length]) & 0xC0, 0x80) << "limit " << limit;
      }
      joined.append(rest.substr(0, length));
      rest.remove_prefix(length);
    }
    EXPECT_EQ(joined, text) << "limit " << limit;
  }
}

}  // namespace
}  // namespace torvex
