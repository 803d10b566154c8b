/*
 * Turns one typed line into a Single or into the reason it is not one. The first character after
 * the leading blanks picks the path: "&" leads to the radix forms, anything else to the decimal
 * form. Either path returns its item together with the position where it stopped, and a good value
 * counts only if nothing but blanks follows. An overflow or a mismatch is reported before that
 * rest is looked at.
 */
#include "numbers/number_item.h"

#include <cstdint>

#include "numbers/decimal_rounding.h"
#include "numbers/decimal_scan.h"
#include "numbers/powers_of_ten.h"
#include "numbers/radix_scan.h"

namespace torvex {

namespace {

using Outcome = NumberItem::Outcome;

constexpr NumberItem kRedo{Outcome::redo, 0.0f};
constexpr NumberItem kOverflow{Outcome::overflow, 0.0f};
constexpr NumberItem kTypeMismatch{Outcome::typeMismatch, 0.0f};

struct Converted {
  NumberItem item;
  std::size_t end;  // first position past the number and its suffix
};

bool fitsInteger16(std::int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }
bool fitsInteger32(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The exact integer of a decimal with digits, no point and no exponent; any
// value of more than ten digits stands for itself as 10^10.
std::int64_t decimalInteger(const DecimalText& text) {
  constexpr auto kTenDigitsExceeded = static_cast<std::int64_t>(kPowersOfTen[10]);
  // 10^10 lies outside both integer ranges, so the suffix check refuses it whatever the exact
  // number was.
  if (text.significantDigits + text.scale > 10) return text.negative ? -kTenDigitsExceeded : kTenDigitsExceeded;
  std::int64_t value = static_cast<std::int64_t>(text.significand);
  for (int i = 0; i < text.scale; ++i) value *= 10;
  return text.negative ? -value : value;
}

// Whether the "%" or "&" suffix suits the decimal number.
bool decimalSuitsSuffix(const DecimalText& text, char suffix) {
  if (!text.hasDigits || text.hasPoint || text.hasExponent) return false;
  std::int64_t value = decimalInteger(text);
  // 40000% is refused, being above 32767, while 40000& passes.
  return suffix == '%' ? fitsInteger16(value) : fitsInteger32(value);
}

NumberItem decimalValue(const DecimalText& text) {
  // A zero returns before the scaling, so no exponent can make it overflow, and a minus sign is
  // lost.
  if (text.significand == 0) return {Outcome::value, 0.0f};
  std::optional<float> magnitude =
      decimalToSingle(text.significand, text.scale + text.exponent);
  if (!magnitude) return kOverflow;
  if (*magnitude == 0.0f) return {Outcome::value, 0.0f};  // sign dropped
  return {Outcome::value, text.negative ? -*magnitude : *magnitude};
}

Converted convertDecimal(std::string_view line, std::size_t start) {
  DecimalText text = scanDecimal(line, start);
  std::size_t end = text.end;
  if (end < line.size()) {
    char suffix = line[end];
    if (suffix == '%' || suffix == '&') {
      if (!decimalSuitsSuffix(text, suffix)) return {kTypeMismatch, end};
      ++end;
    } else if (suffix == '!' || suffix == '#') {
      // "!" and "#" are only stepped over: the result is a Single either way.
      ++end;
    }
  }
  return {decimalValue(text), end};
}

Converted convertRadix(std::string_view line, std::size_t start) {
  RadixText text = scanRadix(line, start);
  std::size_t end = skipBlanks(line, text.end);
  char suffix = end < line.size() ? line[end] : '\0';
  if (suffix == '&') {
    // The digits must stay below 2^31 before the sign is applied: &H7FFFFFFF& passes, &H80000000&
    // is a mismatch.
    if (!text.hasDigits || text.tooWide || text.digits >= 0x80000000u) {
      return {kTypeMismatch, end};
    }
    return {{Outcome::value, static_cast<float>(radixValue32(text))}, end + 1};
  }
  if (suffix == '%') {
    // &HFFFF% passes because it reads as -1; &H10000% is 65536 and does not. Digits beyond 32 bits
    // are a mismatch here, but an overflow below.
    if (!text.hasDigits || text.tooWide || !fitsInteger16(radixValue(text))) {
      return {kTypeMismatch, end};
    }
  }
  if (text.tooWide) return {kOverflow, end};
  bool taken = suffix == '%' || suffix == '!' || suffix == '#';
  return {{Outcome::value, static_cast<float>(radixValue(text))}, taken ? end + 1 : end};
}

}  // namespace

NumberItem convertNumberItem(std::string_view line) {
  std::size_t start = skipBlanks(line, 0);
  bool radix = start < line.size() && line[start] == '&';
  Converted number = radix ? convertRadix(line, start) : convertDecimal(line, start);
  if (number.item.outcome != Outcome::value) return number.item;
  if (skipBlanks(line, number.end) != line.size()) return kRedo;
  return number.item;
}

}  // namespace torvex
