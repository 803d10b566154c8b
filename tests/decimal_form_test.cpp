/*
 * Checks the decimal form of a Single: a sign, a digit string and a point position, read together
 * as 0.DIGITS times 10^point. The first test turns floats into at most sixteen digits; the second
 * shortens such forms with roundedTo. Both compare whole forms, so sign and point must match too.
 */
#include "numbers/decimal_form.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvex {
namespace {

TEST(DecimalFormTest, ExactDigitsRoundedToSixteen) {
  struct Case { float value; bool negative; const char* digits; int point; };
  // 12.5 is 0.125 * 10^2, hence digits 125 and point 2. Zero of either sign has one form, not
  // negative.
  const Case cases[] = {
      {12.5f, false, "125", 2},
      {0.5f, false, "5", 0},
      {0.0625f, false, "625", -1},
      {1000.0f, false, "1", 4},
      {-1000.0f, true, "1", 4},
      {0.0f, false, "0", 0},
      {-0.0f, false, "0", 0},
      {12345.678f, false, "12345677734375", 5},
      {123456.7f, false, "123456703125", 6},
      // 0.100000001490116119384765625: digits beyond the 16th dropped.
      {0.1f, false, "1000000014901161", 0},
      // 100.00006103515625 has 17 digits ending in 5: the tie rounds up.
      {100.00006103515625f, false, "1000000610351563", 3},
      {-100.00006103515625f, true, "1000000610351563", 3},
      // Smallest subnormal 1.40129846432481707...E-45.
      {std::numeric_limits<float>::denorm_min(), false, "1401298464324817", -44},
      // Largest Single 3.40282346638528859811...E+38: 17th digit 5 rounds up.
      {std::numeric_limits<float>::max(), false, "3402823466385289", 39},
      {-std::numeric_limits<float>::max(), true, "3402823466385289", 39},
      // Smallest normal 1.17549435082228750796...E-38.
      {std::numeric_limits<float>::min(), false, "1175494350822288", -37},
      {16777216.0f, false, "16777216", 8},
  };
  for (const Case& c : cases) {
    DecimalForm form = decimalForm(c.value);
    EXPECT_EQ(form, (DecimalForm{c.negative, c.digits, c.point})) << c.value;
  }
}

TEST(DecimalFormTest, RoundingToFewerDigits) {
  struct Case { DecimalForm form; int keep; DecimalForm rounded; };
  // Halves round away from zero and trailing zeros go: 1996 kept to 3 digits is 200, stored as 2.
  // A carry out of the top digit moves the point, so 9996 becomes 1 with point 4. Keeping 0 digits
  // can still leave one: 0.0005 becomes 0.001, while -0.0004 becomes zero and loses its sign.
  const Case cases[] = {
      {{false, "125", 2}, 5, {false, "125", 2}},
      {{false, "125", 2}, 2, {false, "13", 2}},
      {{false, "124", 2}, 2, {false, "12", 2}},
      {{false, "1996", 1}, 3, {false, "2", 1}},
      {{false, "9996", 3}, 3, {false, "1", 4}},
      {{true, "625", -1}, 2, {true, "63", -1}},
      {{false, "5", -3}, 0, {false, "1", -2}},
      {{true, "4", -3}, 0, {true, "0", 0}},
      {{false, "0", 0}, 0, {false, "0", 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundedTo(c.form, c.keep), c.rounded) << c.form.digits << " keep " << c.keep;
  }
}

}  // namespace
}  // namespace torvex
