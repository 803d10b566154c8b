// An independent reference for printed numbers, worked long-hand on decimal
// digits: the exact value of a Single as the product of its 24-bit
// significand and the full decimal expansion of its power of two (held four
// decimal digits to an element to keep the long multiplication short), rounded
// half up to 16 significant digits, then rounded at the field's last place
// and laid out. Slow but plain; used to check the formatter.
#pragma once

#include <algorithm>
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

// Decimal digits in groups of four (0 to 9999), least significant first.
using DigitGroups = std::vector<std::uint16_t>;
constexpr std::uint32_t kGroup = 10000;

inline void multiplyInPlace(DigitGroups& groups, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint16_t& g : groups) {
    std::uint64_t t = g * factor + carry;
    g = static_cast<std::uint16_t>(t % kGroup);
    carry = t / kGroup;
  }
  for (; carry != 0; carry /= kGroup) groups.push_back(static_cast<std::uint16_t>(carry % kGroup));
}

// 2^e for e from -149 to 104 as an integer times 10^-scale: 2^e itself for
// e >= 0, and 5^-e with scale -e below.
struct PowerOfTwo {
  DigitGroups digits;
  int scale;
};

constexpr int kLowestPower = -149;
constexpr int kHighestPower = 104;

inline const std::vector<PowerOfTwo>& powersOfTwo() {
  static const std::vector<PowerOfTwo> table = [] {
    std::vector<PowerOfTwo> powers(kHighestPower - kLowestPower + 1);
    DigitGroups up{1}, down{1};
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

  // The exact product, long-hand, least significant group first.
  const detail::PowerOfTwo& p = detail::powersOfTwo()[power - detail::kLowestPower];
  std::uint16_t product[40];
  std::size_t size = 0;
  std::uint64_t carry = 0;
  for (std::uint16_t g : p.digits) {
    std::uint64_t t = std::uint64_t(g) * significand + carry;
    product[size++] = static_cast<std::uint16_t>(t % detail::kGroup);
    carry = t / detail::kGroup;
  }
  for (; carry != 0; carry /= detail::kGroup) product[size++] = static_cast<std::uint16_t>(carry % detail::kGroup);
  while (product[size - 1] == 0) --size;

  // Its leading digits; the 17th significant one decides the rounding of the
  // 16th. Five groups hold at least 17 beside the leading zeros of the first.
  std::string leading;
  for (std::size_t i = size; i-- > 0 && leading.size() < 20;) {
    unsigned g = product[i];
    char group[4] = {char('0' + g / 1000), char('0' + g / 100 % 10), char('0' + g / 10 % 10), char('0' + g % 10)};
    leading.append(group, 4);
  }
  std::size_t zeros = leading.find_first_not_of('0');
  leading.erase(0, zeros);
  int exactDigits = static_cast<int>(4 * size - zeros);
  Decimal full{result.negative, leading, exactDigits - p.scale};
  int count = std::min<int>(16, leading.size());
  result.digits = detail::significantDigits(full, count, result.point);
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

// What a field of `before` positions left of the point (2 or more), an
// optional point and `decimals` places prints for `value`.
inline std::string fieldText(const Decimal& value, int before, bool hasPoint, int decimals) {
  // The value as plain digits, `whole` of them before the point, rounded
  // half up at the field's last place.
  int whole = std::max(value.point, 0);
  std::string plain;
  if (value.point < 0) plain.append(-value.point, '0');
  plain += value.digits;
  plain.resize(std::max<std::size_t>(plain.size(), whole + decimals + 1), '0');
  bool up = plain[whole + decimals] >= '5';
  plain.resize(whole + decimals);
  if (up && detail::incrementCarries(plain)) {
    plain.insert(plain.begin(), '1');
    ++whole;
  }
  int leadingZeros = 0;
  while (leadingZeros < whole && plain[leadingZeros] == '0') ++leadingZeros;
  int integerDigits = whole - leadingZeros;

  std::string text;
  int over = integerDigits + (value.negative ? 1 : 0) - before;
  if (over > 4) {
    int q = before - 1, point = 0;
    std::string digits = detail::significantDigits(value, q + decimals, point);
    int exponent = point - q;
    text = value.negative ? "%-" : "% ";
    text.append(digits, 0, q);
    if (hasPoint) text += '.';
    text.append(digits, q);
    text += exponent < 10 ? "E+0" : "E+";
    text += std::to_string(exponent);
    return text;
  }
  if (over > 0) text += '%';
  if (value.negative) text += '-';
  text.append(plain, leadingZeros, integerDigits);
  if (integerDigits == 0 && over < 0) text += '0';
  if (hasPoint) text.append(".").append(plain, whole, decimals);
  std::size_t width = before + (hasPoint ? 1 : 0) + decimals;
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace torvex::reference
