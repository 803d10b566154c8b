// Converting a typed answer to a number: the decimal form with blanks ignored,
// E and D exponents, the type suffixes and the &H / &O / & forms.
#pragma once

#include <string_view>

namespace torvex {

struct NumberItem {
  enum class Outcome { value, redo, overflow, typeMismatch };
  Outcome outcome;
  float value;  // meaningful for Outcome::value only
};

NumberItem convertNumberItem(std::string_view line);

}  // namespace torvex
