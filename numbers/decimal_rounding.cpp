#include "numbers/decimal_rounding.h"

#include <bit>
#include <cmath>

#include "numbers/wide_integer.h"

namespace torvex {

namespace {

// significand × 2^exponent with the significand's top bit set.
struct Binary64 {
  std::uint64_t significand;
  int exponent;
};

// Values from 10^39 up overflow a Single whatever the rounding; values
// below 10^-46 lie under the smallest subnormal and give 0.
constexpr int kOverflowDecade = 39;
constexpr int kUnderflowDecade = -46;

int decimalDigits(std::uint64_t value) {
  int digits = 0;
  for (; value; value /= 10) ++digits;
  return digits;
}

// The top 64 bits of value, rounded to nearest, ties to even; `inexact`
// tells whether something non-zero lay below the value itself.
Binary64 roundTop64(const WideInteger& value, bool inexact) {
  int length = value.bitLength();
  if (length <= 64) {
    return {value.bitsFrom(0) << (64 - length), length - 64};
  }
  int lowest = length - 64;
  Binary64 result{value.bitsFrom(lowest), lowest};
  bool half = value.bitsFrom(lowest - 1) & 1;
  bool below = inexact || value.anyBitBelow(lowest - 1);
  if (half && (below || (result.significand & 1))) {
    if (++result.significand == 0) {
      result.significand = std::uint64_t{1} << 63;
      ++result.exponent;
    }
  }
  return result;
}

Binary64 toBinary64(std::uint64_t significand, int exponent) {
  WideInteger value(significand);
  if (exponent >= 0) {
    value.multiplyByPowerOfTen(exponent);
    return roundTop64(value, false);
  }
  // Scale up first so that the quotient keeps at least 66 bits (16^n > 10^n).
  int scale = 66 + 4 * -exponent - (std::bit_width(significand) - 1);
  value.shiftLeft(scale);
  bool remainder = value.divideByPowerOfTen(-exponent);
  Binary64 result = roundTop64(value, remainder);
  result.exponent -= scale;
  return result;
}

double roundToDouble(Binary64 value) {
  std::uint64_t kept = value.significand >> 11;
  std::uint64_t dropped = value.significand & 0x7FF;
  if (dropped > 0x400 || (dropped == 0x400 && (kept & 1))) ++kept;
  return std::ldexp(static_cast<double>(kept), value.exponent + 11);
}

// From here on a double rounds to infinity as a Single (halfway between the
// largest Single and 2^128, where the tie goes to the even 2^128).
constexpr double kSingleOverflow = 0x1.ffffffp127;

// A double below the smallest subnormal Single, 2^-149, gives 0 rather than
// rounding up to it; from there up the rounding gives the nearest subnormal.
constexpr double kSmallestSubnormal = 0x1p-149;

}  // namespace

std::optional<float> decimalToSingle(std::uint64_t significand, int exponent) {
  int digits = decimalDigits(significand);
  if (digits - 1 + exponent >= kOverflowDecade) return std::nullopt;
  if (digits + exponent <= kUnderflowDecade) return 0.0f;
  double value = roundToDouble(toBinary64(significand, exponent));
  if (value >= kSingleOverflow) return std::nullopt;
  if (value < kSmallestSubnormal) return 0.0f;
  return static_cast<float>(value);
}

}  // namespace torvex
