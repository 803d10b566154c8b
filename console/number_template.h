// Printing numbers through templates: text with digit fields such as
// "###.###", right-aligned, rounded half up on the exact decimal value of the
// Single, "%" in front of a value that does not fit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace torvex {

using NumberTemplate = std::string_view;

struct DigitField {
  int before = 0;
  bool hasPoint = false;
  int decimals = 0;
  int width() const { return before + (hasPoint ? 1 : 0) + decimals; }
};

struct DecimalForm {
  bool negative = false;
  std::string digits = "0";  // 1 to 16 digits, no trailing zeros
  int point = 0;             // value = 0.d1d2...dn x 10^point
  bool operator==(const DecimalForm&) const = default;
};

// The exact value of `value` rounded half up to 16 significant digits.
DecimalForm decimalForm(float value);

// The text that `field` prints for `value`.
std::string formatField(const DigitField& field, float value);

class TemplateLine {
 public:
  explicit TemplateLine(Console& console) : console_(console) {}
  void begin(NumberTemplate text);
  void printValue(float value);
  void printLastValue(float value);

 private:
  void scanToField();

  Console& console_;
  std::string text_;
  std::size_t scan_ = 0;
  std::optional<DigitField> pending_;
  bool fieldSeen_ = false;
};

void printTemplateLine(Console& console, NumberTemplate text, std::initializer_list<float> values);

}  // namespace torvex
