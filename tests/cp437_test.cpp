/*
 * Checks the code page 437 conversions against each other and against tables of chosen codes. A
 * code goes to its UTF-8 glyph, the glyph is decoded to a code point here in the test, and the
 * code point must lead back to the same code; the Latin-1 byte of a code is judged by that same
 * code point. The sweeps cover whole ranges but cannot notice two glyphs swapped consistently in
 * both directions, which is what the tables of chosen codes pin down.
 */
#include "platform/protocol/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace torvex {
namespace {

// The single code point of a UTF-8 text, or U+FFFF when the text is not one.
char32_t onlyCodePoint(std::string_view text) {
  if (text.empty()) return 0xFFFF;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // Rejects cut-off and longer texts alike, and keeps the index in the loop below within the text.
  if (text.size() != size) return 0xFFFF;
  // The mask drops the length bits of the lead byte. For C3 A9, size 2 gives the mask 1F, so C3
  // leaves 3, and 3 << 6 | 29 is E9, the code point of é.
  char32_t cp = size == 1 ? lead : lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0xFFFF;
    cp = (cp << 6) | (next & 0x3F);
  }
  return cp;
}

TEST(Cp437, GlyphsOfChosenCodes) {
  struct Case {
    int code;
    std::string_view glyph;
  };
  // The last glyph is written as an escape because a no-break space looks like the plain space of
  // codes 0 and 32.
  const Case cases[] = {
      {0, " "},    {1, "☺"},   {2, "☻"},   {7, "•"},   {8, "◘"},
      {10, "◙"},   {13, "♪"},  {16, "►"},  {19, "‼"},  {20, "¶"},
      {21, "§"},   {27, "←"},  {28, "∟"},  {31, "▼"},  {32, " "},
      {48, "0"},   {65, "A"},  {92, "\\"}, {126, "~"}, {127, "⌂"},
      {128, "Ç"},  {130, "é"}, {155, "¢"}, {156, "£"}, {158, "₧"},
      {159, "ƒ"},  {169, "⌐"}, {176, "░"}, {179, "│"}, {196, "─"},
      {197, "┼"},  {205, "═"}, {206, "╬"}, {219, "█"}, {223, "▀"},
      {224, "α"},  {225, "ß"}, {230, "µ"}, {234, "Ω"}, {237, "φ"},
      {239, "∩"},  {240, "≡"}, {244, "⌠"}, {249, "∙"}, {250, "·"},
      {252, "ⁿ"},  {253, "²"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
}

TEST(Cp437, EveryCodeRoundTripsThroughItsGlyph) {
  std::set<std::string> seen;
  // Starts at 1 because code 0 shows a space as code 32 does: it would repeat a glyph, and one
  // code point cannot lead back to two codes.
  for (int code = 1; code < 256; ++code) {
    const std::string_view glyph = cp437Glyph(static_cast<std::uint8_t>(code));
    const char32_t cp = onlyCodePoint(glyph);
    ASSERT_NE(cp, char32_t{0xFFFF}) << "code " << code << " is not one UTF-8 character";
    EXPECT_EQ(cp437Code(cp), std::optional<std::uint8_t>(code)) << "code " << code;
    EXPECT_TRUE(seen.insert(std::string(glyph)).second) << "code " << code << " repeats a glyph";
  }
}

// In an 8-bit character set each code is one byte: its glyph in Latin-1
// where Latin-1 has it, else printable ASCII, never a control byte.
TEST(Cp437, EveryCodeInLatin1IsOnePrintableByte) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view byte = cp437Latin1(static_cast<std::uint8_t>(code));
    // Must stop the test on failure, since the next line reads the first byte.
    ASSERT_EQ(byte.size(), 1u) << "code " << code;
    const auto b = static_cast<unsigned char>(byte[0]);
    EXPECT_TRUE((b >= 0x20 && b <= 0x7E) || b >= 0xA0) << "code " << code << ": " << int(b);
    const char32_t cp = onlyCodePoint(cp437Glyph(static_cast<std::uint8_t>(code)));
    // Code 1 has the glyph U+263A, outside Latin-1, so it takes the other branch and needs an
    // ASCII substitute.
    if (code > 0 && ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF))) {
      EXPECT_EQ(b, cp) << "code " << code;
    } else {
      EXPECT_LT(b, 0x80) << "code " << code;
      // Code 63, the real question mark, never gets here, as its glyph is ASCII.
      EXPECT_NE(b, '?') << "code " << code << " has no ASCII of its own";
    }
  }
}

TEST(Cp437, Latin1OfChosenCodes) {
  struct Case {
    int code;
    char byte;
  };
  const Case cases[] = {
      {0, ' '},     {1, 'o'},     {20, '\xb6'}, {21, '\xa7'}, {127, '^'},   {130, '\xe9'},
      {158, 'P'},   {171, '\xbd'}, {179, '|'},  {196, '-'},   {197, '+'},   {205, '='},
      {219, '#'},   {225, '\xdf'}, {227, 'p'},  {230, '\xb5'}, {241, '\xb1'}, {248, '\xb0'},
      {249, '.'},   {250, '\xb7'}, {253, '\xb2'}, {255, '\xa0'},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437Latin1(static_cast<std::uint8_t>(c.code)), std::string(1, c.byte)) << "code " << c.code;
}

TEST(Cp437, AsciiIsItself) {
  // Ends at 126: code 127 has a glyph of its own, and U+007F has no code.
  for (char32_t cp = 32; cp <= 126; ++cp) {
    EXPECT_EQ(cp437Code(cp), std::optional<std::uint8_t>(cp));
    EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(cp)), std::string(1, static_cast<char>(cp)));
  }
}

// Code points of no code, and look-alikes that take the code of the letter
// they resemble.
TEST(Cp437, CodesOfOtherCodePoints) {
  struct Case {
    char32_t codePoint;
    std::optional<std::uint8_t> code;
  };
  // Lookup goes by glyph, not by number, so U+0001 has no code although code 1 exists. Beta is
  // one-way: it gives 225, whose glyph is U+00DF.
  const Case cases[] = {
      {0x0000, std::nullopt}, {0x0001, std::nullopt}, {0x001B, std::nullopt},
      {0x007F, std::nullopt}, {0x0080, std::nullopt}, {0x00A9, std::nullopt},
      {0x00E3, std::nullopt}, {0x20AC, std::nullopt}, {0x4E2D, std::nullopt},
      {0x1F600, std::nullopt}, {0x10FFFF, std::nullopt},
      {U'\u03B2', 225},  // beta
      {U'\u03BC', 230},  // mu
      {U'\u2126', 234},  // ohm sign
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437Code(c.codePoint), c.code) << std::hex << static_cast<std::uint32_t>(c.codePoint);
  }
}

}  // namespace
}  // namespace torvex
