// An independent reference for printed numbers, worked long-hand on decimal
// digit strings: the exact value of a Single as the product of its 24-bit
// significand and the full decimal expansion of its power of two, rounded
// half up to 16 significant digits, then rounded at the field's last place
// and laid out. Slow but plain; used to check the formatter.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace torvex::reference {

// A value as a decimal digit string: 0.digits x 10^point; digits has no
// leading zeros, and is "0" for zero.
struct Decimal {
  bool negative = false;
  std::string digits = "0";
  int point = 0;
};

namespace detail {

// Decimal digits, least significant first.
using DigitsLE = std::vector<std::uint8_t>;

inline void multiplyInPlace(DigitsLE& digits, unsigned factor) {
  unsigned carry = 0;
  for (std::uint8_t& d : digits) {
    unsigned t = d * factor + carry;
    d = static_cast<std::uint8_t>(t % 10);
    carry = t / 10;
  }
  for (; carry != 0; carry /= 10) digits.push_back(static_cast<std::uint8_t>(carry % 10));
}

// 2^e for e from -149 to 104 as an integer times 10^-scale: 2^e itself for
// e >= 0, and 5^-e with scale -e below.
struct PowerOfTwo {
  DigitsLE digits;
  int scale;
};

constexpr int kLowestPower = -149;
constexpr int kHighestPower = 104;

inline const std::vector<PowerOfTwo>& powersOfTwo() {
  static const std::vector<PowerOfTwo> table = [] {
    std::vector<PowerOfTwo> powers(kHighestPower - kLowestPower + 1);
    DigitsLE up{1}, down{1};
    for (int e = 0; e <= kHighestPower; ++e, multiplyInPlace(up, 2)) powers[e - kLowestPower] = {up, 0};
    for (int e = 0; e >= kLowestPower; --e, multiplyInPlace(down, 5)) powers[e - kLowestPower] = {down, -e};
    return powers;
  }();
  return table;
}

// Adds one to the last digit of a string of decimal digits; returns whether
// the carry ran out of its first digit (the string is then all zeros).
inline bool incrementCarries(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// The first `count` significant digits of `value`, rounded half up, padded
// with zeros to exactly `count` (1 or more); the point grows on a carry out.
inline std::string significantDigits(const Decimal& value, int count, int& point) {
  std::string digits = value.digits + std::string(count + 1, '0');
  bool up = digits[count] >= '5';
  digits.resize(count);
  point = value.point;
  if (up && incrementCarries(digits)) {
    digits = "1" + digits.substr(1);
    ++point;
  }
  return digits;
}

}  // namespace detail

// The exact value of a finite Single, rounded half up to 16 significant
// digits, trailing zeros dropped.
inline Decimal exactDecimal16(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  Decimal result;
  std::uint32_t fraction = bits & 0x7FFFFF;
  int biased = (bits >> 23) & 0xFF;
  if (biased == 0 && fraction == 0) return result;
  result.negative = (bits >> 31) != 0;
  std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000;
  int power = biased == 0 ? -149 : biased - 150;

  const detail::PowerOfTwo& p = detail::powersOfTwo()[power - detail::kLowestPower];
  detail::DigitsLE product = p.digits;
  std::uint64_t carry = 0;
  for (std::uint8_t& d : product) {
    std::uint64_t t = std::uint64_t(d) * significand + carry;
    d = static_cast<std::uint8_t>(t % 10);
    carry = t / 10;
  }
  for (; carry != 0; carry /= 10) product.push_back(static_cast<std::uint8_t>(carry % 10));
  while (product.back() == 0) product.pop_back();

  std::string exact;
  for (std::size_t i = product.size(); i-- > 0;) exact += char('0' + product[i]);
  Decimal full{result.negative, exact, static_cast<int>(exact.size()) - p.scale};
  int count = std::min<int>(16, exact.size());
  result.digits = detail::significantDigits(full, count, result.point);
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

// What a field of `before` positions left of the point (2 or more), an
// optional point and `decimals` places prints for `value`.
inline std::string fieldText(const Decimal& value, int before, bool hasPoint, int decimals) {
  // The value as plain integer and fraction digits, rounded at the last place.
  std::string whole, fraction;
  if (value.point > 0) {
    std::string padded = value.digits + std::string(value.point, '0');
    whole = padded.substr(0, value.point);
    fraction = value.digits.size() > std::size_t(value.point) ? value.digits.substr(value.point) : "";
  } else {
    fraction = std::string(-value.point, '0') + value.digits;
  }
  fraction += std::string(decimals + 1, '0');
  bool up = fraction[decimals] >= '5';
  fraction.resize(decimals);
  if (up) {
    std::string number = whole + fraction;
    std::size_t wholeSize = whole.size();
    if (detail::incrementCarries(number)) {
      number = "1" + number;
      ++wholeSize;
    }
    whole = number.substr(0, wholeSize);
    fraction = number.substr(wholeSize);
  }
  whole.erase(0, whole.find_first_not_of('0'));  // no digits left for zero

  std::string sign = value.negative ? "-" : "";
  int over = int(whole.size() + sign.size()) - before;
  if (over > 4) {
    int q = before - 1, point = 0;
    std::string digits = detail::significantDigits(value, q + decimals, point);
    int exponent = point - q;
    std::string text = "%" + (value.negative ? std::string("-") : std::string(" ")) + digits.substr(0, q);
    if (hasPoint) text += ".";
    text += digits.substr(q) + "E+" + (exponent < 10 ? "0" : "") + std::to_string(exponent);
    return text;
  }
  std::string decimalPart = hasPoint ? "." + fraction : "";
  if (over > 0) return "%" + sign + whole + decimalPart;
  if (whole.empty() && over < 0) whole = "0";
  std::string text = sign + whole + decimalPart;
  std::size_t width = before + (hasPoint ? 1 : 0) + decimals;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace torvex::reference
