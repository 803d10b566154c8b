// Printing numbers through templates: text with digit fields such as
// "###.###", right-aligned, rounded half up on the exact decimal value of the
// Single, "%" in front of a value that does not fit.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/decimal_form.h"

namespace torvex {

using NumberTemplate = std::string_view;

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

// One template statement: begin, then printValue for every value but the
// last, then printLastValue. Each value takes the next field; when the text
// runs out the next value starts it again from its first character.
class TemplateLine {
 public:
  explicit TemplateLine(Console& console) : console_(console) {}
  void begin(NumberTemplate text);
  void printValue(float value);
  void printLastValue(float value);

 private:
  void scanToField();
  void printLiteral(std::size_t from, std::size_t to);

  Console& console_;
  std::string text_;
  std::size_t scan_ = 0;
  std::optional<DigitField> pending_;
  bool fieldSeen_ = false;
};

// Prints `text` with `values` in its fields and ends the line.
void printTemplateLine(Console& console, NumberTemplate text, std::initializer_list<float> values);

}  // namespace torvex
