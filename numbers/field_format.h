// One value as the text of one digit field such as "###.###": right-aligned,
// rounded half up on the exact decimal value of the Single, "%" in front of a
// value that does not fit.
#pragma once

#include <string>

namespace torvex {

constexpr int kMaxFieldWidth = 24;

struct DigitField {
  int before = 0;  // "#" left of the point
  bool hasPoint = false;
  int decimals = 0;  // "#" right of the point
  int width() const { return before + (hasPoint ? 1 : 0) + decimals; }
  bool operator==(const DigitField&) const = default;
};

// The text that `field` prints for `value`: exactly the field's width when the
// value fits, else "%" and the whole number, or "%" and an exponent form when
// it is more than four characters too wide.
std::string formatField(const DigitField& field, float value);

}  // namespace torvex
