// Formatting one value for one digit field.
#include "numbers/field_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numbers/decimal_form.h"

namespace torvex {

namespace {

// The longest text of a field of at most kMaxFieldWidth characters. A text
// that fits is the field's width; "%" and the whole number are at most 5
// more (over 1 to 4, and the "%"); the exponent form is "%", the sign place,
// max(before - 1, 1) digits, the point and the decimals, "E+" and two
// digits: 5 more than the field when it has 2 or more places before the
// point, 6 with one, 7 with none. The longest is thus a field with no place
// before the point and 23 decimals, 1E30 in ".#######################" for
// instance: "% 1.00000001504746600000000E+30", 31 characters.
constexpr int kLongestFieldText = kMaxFieldWidth + 7;

// The printed text of one field, built in place. A character past
// kLongestFieldText stops the program (std::abort, in every build): the
// bound above would be wrong, and no text is cut short or written past
// the buffer.
class FieldText {
 public:
  void add(char c) {
    makeRoom(1);
    text_[size_++] = c;
  }
  void add(int count, char c) {
    makeRoom(count);
    for (int i = 0; i < count; ++i) text_[size_++] = c;
  }
  // `count` places filled with `digits` from index `from` on, and "0" where
  // they run out.
  void addPlaces(const DigitString& digits, int from, int count) {
    makeRoom(count);
    int available = std::clamp(static_cast<int>(digits.size()) - from, 0, count);
    for (int i = 0; i < available; ++i) text_[size_++] = digits[from + i];
    for (int i = available; i < count; ++i) text_[size_++] = '0';
  }
  std::string text() const { return std::string(text_, size_); }

 private:
  void makeRoom(int count) const {
    if (count > kLongestFieldText - size_) std::abort();
  }

  char text_[kLongestFieldText];
  int size_ = 0;
};

// "." and `decimals` places: the zeros right of the point, the digits not
// used before it, then zeros.
void addDecimalPart(FieldText& out, const DecimalForm& form, int integerDigits, int decimals) {
  out.add('.');
  int zeros = form.point < 0 ? std::min(-form.point, decimals) : 0;
  out.add(zeros, '0');
  out.addPlaces(form.digits, integerDigits, decimals - zeros);
}

// "%", the sign place, the digits with the point after the places before it
// (all but one of the field's, and at least one), and the power of ten as
// "E+" and two digits. Only a value more than four places too wide comes
// here, so it has more integer digits than the places before the point, and
// a Single has at most 39 of them: the power is always positive and below 100.
std::string exponentForm(const DigitField& field, const DecimalForm& exact) {
  int before = std::max(field.before - 1, 1);
  DecimalForm form = roundedTo(exact, before + field.decimals);
  FieldText out;
  out.add('%');
  out.add(form.negative ? '-' : ' ');
  out.addPlaces(form.digits, 0, before);
  if (field.hasPoint) out.add('.');
  out.addPlaces(form.digits, before, field.decimals);
  int exponent = form.point - before;
  out.add('E');
  out.add('+');
  out.add(static_cast<char>('0' + exponent / 10));
  out.add(static_cast<char>('0' + exponent % 10));
  return out.text();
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

  FieldText out;
  if (over <= 0) {
    bool leadingZero = integerDigits == 0 && over < 0;
    out.add(-over - (leadingZero ? 1 : 0), ' ');
    if (sign) out.add('-');
    if (leadingZero) out.add('0');
  } else {
    out.add('%');
    if (sign) out.add('-');
  }
  out.addPlaces(form.digits, 0, integerDigits);
  if (field.hasPoint) addDecimalPart(out, form, integerDigits, field.decimals);
  return out.text();
}

}  // namespace torvex
