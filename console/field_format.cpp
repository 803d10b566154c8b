// Formatting one value for one digit field.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/decimal_form.h"
#include "console/number_template.h"

namespace torvex {

namespace {

// `count` places filled with `digits` from index `from` on, and "0" where
// they run out.
void appendPlaces(std::string& out, const DigitString& digits, int from, int count) {
  int available = std::clamp(static_cast<int>(digits.size()) - from, 0, count);
  if (available > 0) out.append(digits.view().substr(from, available));
  out.append(count - available, '0');
}

// "." and `decimals` places: the zeros right of the point, the digits not
// used before it, then zeros.
void appendDecimalPart(std::string& out, const DecimalForm& form, int integerDigits, int decimals) {
  out += '.';
  int zeros = form.point < 0 ? std::min(-form.point, decimals) : 0;
  out.append(zeros, '0');
  appendPlaces(out, form.digits, integerDigits, decimals - zeros);
}

void appendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// "%", the sign place, the digits with the point after the places before it
// (all but one of the field's, and at least one), and the power of ten.
std::string exponentForm(const DigitField& field, const DecimalForm& exact) {
  int before = std::max(field.before - 1, 1);
  DecimalForm form = roundedTo(exact, before + field.decimals);
  std::string out = form.negative ? "%-" : "% ";
  appendPlaces(out, form.digits, 0, before);
  if (field.hasPoint) out += '.';
  appendPlaces(out, form.digits, before, field.decimals);
  appendExponent(out, form.point - before);
  return out;
}

std::string nonFiniteText(float value) {
  if (std::isnan(value)) return "%NAN";
  return std::signbit(value) ? "%-INF" : "%INF";
}

}  // namespace

std::string formatField(const DigitField& field, float value) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  const DecimalForm exact = decimalForm(value);
  int keep = exact.point + field.decimals;
  // Below a tenth of the last place nothing is rounded: the value shows as zeros.
  const DecimalForm form = keep >= 0 ? roundedTo(exact, keep) : exact;
  int integerDigits = form.point > 0 && !form.isZero() ? form.point : 0;
  int sign = form.negative ? 1 : 0;
  int over = integerDigits + sign - field.before;
  if (over > 4) return exponentForm(field, exact);

  std::string out;
  if (over <= 0) {
    bool leadingZero = integerDigits == 0 && over < 0;
    out.append(-over - (leadingZero ? 1 : 0), ' ');
    if (sign) out += '-';
    if (leadingZero) out += '0';
  } else {
    out += '%';
    if (sign) out += '-';
  }
  appendPlaces(out, form.digits, 0, integerDigits);
  if (field.hasPoint) appendDecimalPart(out, form, integerDigits, field.decimals);
  return out;
}

}  // namespace torvex
