#include "console/number_template.h"

#include <algorithm>

#include "console/failure_locations.h"
#include "base/program_end.h"

namespace torvex {

void TemplateLine::begin(NumberTemplate text) {
  copy_.assign(text);
  beginInPlace(copy_);
}

void TemplateLine::beginInPlace(NumberTemplate text) {
  text_ = text;
  scan_ = 0;
  pending_.reset();
  fieldSeen_ = false;
}

void TemplateLine::printLiteral(std::size_t from, std::size_t to) {
  if (to > from) console_.writeText(text_.substr(from, to - from));
}

// Prints the literal text from the scan position up to the next digit field
// and makes that field pending, or prints the rest of the text and leaves
// nothing pending.
void TemplateLine::scanToField() {
  const std::size_t size = text_.size();
  auto isHash = [&](std::size_t i) { return i < size && text_[i] == '#'; };
  // A field starts at the first "#", or at a "." just before it.
  std::size_t literal = scan_;
  scan_ = std::min(text_.find('#', scan_), size);
  if (scan_ < size && scan_ > literal && text_[scan_ - 1] == '.') --scan_;
  printLiteral(literal, scan_);
  if (scan_ == size) {
    pending_.reset();
    if (!fieldSeen_) failProgram("Illegal function call", failureAt::kTemplateWithoutField);
    return;
  }
  DigitField field;
  for (; isHash(scan_); ++scan_) ++field.before;
  if (scan_ < size && text_[scan_] == '.') {
    field.hasPoint = true;
    for (++scan_; isHash(scan_); ++scan_) ++field.decimals;
  }
  if (field.width() > kMaxFieldWidth) failProgram("Illegal function call", failureAt::kTemplateFieldTooWide);
  pending_ = field;
  fieldSeen_ = true;
}

void TemplateLine::printValue(float value) {
  if (!pending_) {
    scan_ = 0;
    fieldSeen_ = false;
    scanToField();
  }
  console_.writeText(formatField(*pending_, value));
  scanToField();
}

void TemplateLine::printLastValue(float value) {
  printValue(value);
  console_.endLine();
  pending_.reset();
}

void printTemplateLine(Console& console, NumberTemplate text, std::initializer_list<float> values) {
  TemplateLine line(console);
  line.beginInPlace(text);
  if (values.size() == 0) return;
  const float* last = values.end() - 1;
  for (const float* value = values.begin(); value != last; ++value) line.printValue(*value);
  line.printLastValue(*last);
}

}  // namespace torvex
