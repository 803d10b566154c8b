// Printing numbers through templates: literal text with digit fields, each
// value in the next field (the field's text comes from formatField).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "numbers/field_format.h"

namespace torvex {

using NumberTemplate = std::string_view;

// One template statement: begin, then printValue for every value but the
// last, then printLastValue. Each value takes the next field; when the text
// runs out the next value starts it again from its first character.
class TemplateLine {
 public:
  explicit TemplateLine(Console& console) : console_(console) {}
  // Takes a copy of `text`.
  void begin(NumberTemplate text);
  // Reads `text` where it is: the caller keeps it until the last value.
  void beginInPlace(NumberTemplate text);
  void printValue(float value);
  void printLastValue(float value);

 private:
  void scanToField();
  void printLiteral(std::size_t from, std::size_t to);

  Console& console_;
  std::string copy_;
  std::string_view text_;
  std::size_t scan_ = 0;
  std::optional<DigitField> pending_;
  bool fieldSeen_ = false;
};

// Prints `text` with `values` in its fields and ends the line.
void printTemplateLine(Console& console, NumberTemplate text, std::initializer_list<float> values);

}  // namespace torvex
