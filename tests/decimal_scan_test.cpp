/*
 * Checks the scanner that splits typed number text into parts without converting it. The parts
 * stand for significand * 10^(scale + exponent), with flags telling which pieces were present, so
 * that a lone sign or point can be told from a zero. The second test covers skipBlanks, which
 * finds the next position that is not a blank.
 */
#include "numbers/decimal_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvex {
namespace {

TEST(ScanDecimalTest, ReadsTheParts) {
  struct Case {
    std::string_view line;
    std::size_t start;
    std::size_t end;
    bool negative, hasDigits, hasPoint, hasExponent;
    std::uint64_t significand;
    int significantDigits, scale, exponent;
  };
  // In 0.000123 the leading zeros are not significant but still move the scale, giving 123 and -6.
  // The end is an index into the whole line, past trailing blanks: "x 7 " read from 1 ends at 4.
  // An exponent letter without digits counts as exponent 0, and an oversized exponent is held at
  // kMaxExponent with its sign kept.
  const Case cases[] = {
      {"12.5", 0, 4, false, true, true, false, 125, 3, -1, 0},
      {" - 1 2 . 5 E + 3 ", 0, 17, true, true, true, true, 125, 3, -1, 3},
      {"0.000123", 0, 8, false, true, true, false, 123, 3, -6, 0},
      {"000.0001", 0, 8, false, true, true, false, 1, 1, -4, 0},
      {"0", 0, 1, false, true, false, false, 0, 0, 0, 0},
      {"1 000", 0, 5, false, true, false, false, 1000, 4, 0, 0},
      // Past 18 significant digits the digits are dropped; before the point
      // each still counts a place.
      {"1234567890123456789012", 0, 22, false, true, false, false, 123456789012345678, 18, 4, 0},
      {"1.234567890123456789012", 0, 23, false, true, true, false, 123456789012345678, 18, -17, 0},
      {".5", 0, 2, false, true, true, false, 5, 1, -1, 0},
      {"5.", 0, 2, false, true, true, false, 5, 1, 0, 0},
      {"1e", 0, 2, false, true, false, true, 1, 1, 0, 0},
      {"1d-2", 0, 4, false, true, false, true, 1, 1, 0, -2},
      {"1E99999", 0, 7, false, true, false, true, 1, 1, 0, kMaxExponent},
      {"1e-99999", 0, 8, false, true, false, true, 1, 1, 0, -kMaxExponent},
      // A second point ends the number before it, or, with no digit yet,
      // belongs to it and ends it (no exponent can follow).
      {"2.5.3", 0, 3, false, true, true, false, 25, 2, -1, 0},
      {"..5", 0, 2, false, false, true, false, 0, 0, 0, 0},
      {". . E5", 0, 4, false, false, true, false, 0, 0, 0, 0},
      {"-", 0, 1, true, false, false, false, 0, 0, 0, 0},
      {"12abc", 0, 2, false, true, false, false, 12, 2, 0, 0},
      {"x 7 ", 1, 4, false, true, false, false, 7, 1, 0, 0},
  };
  for (const Case& c : cases) {
    DecimalText text = scanDecimal(c.line, c.start);
    EXPECT_EQ(text.end, c.end) << c.line;
    EXPECT_EQ(text.negative, c.negative) << c.line;
    EXPECT_EQ(text.hasDigits, c.hasDigits) << c.line;
    EXPECT_EQ(text.hasPoint, c.hasPoint) << c.line;
    EXPECT_EQ(text.hasExponent, c.hasExponent) << c.line;
    EXPECT_EQ(text.significand, c.significand) << c.line;
    EXPECT_EQ(text.significantDigits, c.significantDigits) << c.line;
    EXPECT_EQ(text.scale, c.scale) << c.line;
    EXPECT_EQ(text.exponent, c.exponent) << c.line;
  }
}

TEST(ScanDecimalTest, SkipBlanks) {
  // The result is a position in the line, not a count of blanks: three blanks skipped from index 1
  // give 4. A start at the end of the line comes back unchanged.
  EXPECT_EQ(skipBlanks("   x", 0), 3u);
  EXPECT_EQ(skipBlanks("x   ", 1), 4u);
  EXPECT_EQ(skipBlanks("x", 1), 1u);
  EXPECT_EQ(skipBlanks("\tx", 0), 0u);  // only the blank is skipped
}

}  // namespace
}  // namespace torvex
