// The extended format computed in binary128: each operation is carried out
// on binary128 values and its result rounded to nearest, ties to even, to a
// 64-bit significand (binary128_rounding.h), so that every value held is an
// extended value. Addition, multiplication, division and the square root
// are correctly rounded: where the binary128 result lies half way, the exact
// remainder says which way to go. The logarithms and the power are correctly
// rounded too, computed from binary128 and double arithmetic alone
// (binary128_functions.h). Normal operands with a normal result take the
// quicker path on their significands (binary128_significand.h), which gives
// the same correctly rounded values.
#pragma once

#include <cstdint>
#include <type_traits>

#include "loop/binary128_functions.h"
#include "loop/binary128_rounding.h"
#include "loop/binary128_significand.h"

namespace torvex {

inline constexpr const char* kArithmeticName = "binary128";

class Extended {
 public:
  using Quad = binary128::Quad;

  constexpr Extended() = default;
  constexpr Extended(int value) : value_(value) {}
  constexpr Extended(float value) {
    if (std::is_constant_evaluated() || !binary128::widenedSingle(value, value_)) value_ = value;
  }
  constexpr Extended(double value) : value_(value) {}

  // The extended value nearest the exact result q + (a little on `side`).
  static Extended nearest(Quad q, int side = 0) {
    Extended x;
    x.value_ = binary128::roundToExtended(q, side);
    return x;
  }
  constexpr Quad quad() const { return value_; }
  explicit operator double() const { return static_cast<double>(value_); }

  friend Extended operator+(Extended a, Extended b) {
    Extended x;
    if (!binary128::significandSum(a.value_, b.value_, x.value_))
      x.value_ = binary128::roundedSum(a.value_, b.value_);
    return x;
  }
  friend Extended operator-(Extended a, Extended b) { return a + Extended::negated(b); }
  friend Extended operator*(Extended a, Extended b) {
    Extended x;
    if (!binary128::significandProduct(a.value_, b.value_, x.value_))
      x.value_ = binary128::roundedProduct(a.value_, b.value_);
    return x;
  }
  friend Extended operator/(Extended a, Extended b) {
    Extended x;
    if (!binary128::significandQuotient(a.value_, b.value_, x.value_))
      x.value_ = binary128::roundedQuotient(a.value_, b.value_);
    return x;
  }

  friend bool operator==(Extended a, Extended b) {
    return binary128::compared(a.value_, b.value_, [](int order) { return order == 0; });
  }
  friend bool operator<(Extended a, Extended b) {
    return binary128::compared(a.value_, b.value_, [](int order) { return order < 0; });
  }
  friend bool operator>(Extended a, Extended b) {
    return binary128::compared(a.value_, b.value_, [](int order) { return order > 0; });
  }

 private:
  static Extended negated(Extended x) {
    x.value_ = -x.value_;
    return x;
  }
  Quad value_ = 0;
};

inline bool isNaN(Extended x) { return binary128::isNotANumber(binary128::bitsOf(x.quad())); }
inline bool isFinite(Extended x) { return !binary128::isInfOrNaN(binary128::bitsOf(x.quad())); }
inline bool signBit(Extended x) { return binary128::bitsOf(x.quad()).high >> 63; }

inline Extended extendedLog2(Extended x) {
  return Extended::nearest(binary128::extendedLog2Of(x.quad()));
}
inline Extended extendedExp2(Extended x) {
  return Extended::nearest(binary128::extendedExp2Of(x.quad()));
}
inline Extended extendedLn(Extended x) {
  return Extended::nearest(binary128::extendedLnOf(x.quad()));
}
inline Extended extendedSqrt(Extended x) {
  Extended::Quad root;
  if (!binary128::significandSquareRoot(x.quad(), root)) root = binary128::roundedSquareRoot(x.quad());
  return Extended::nearest(root);
}

// One rounding, from the exact extended value, to nearest, ties to even.
inline float nearestSingle(Extended x) {
  float single;
  if (binary128::narrowedToSingle(x.quad(), single)) return single;
  return static_cast<float>(x.quad());
}

// The magnitude below 2^-149: its exponent field below 2^-149's.
inline bool belowSmallestSubnormal(Extended x) {
  constexpr std::uint64_t kMagnitude = ~std::uint64_t{0} >> 1;
  return (binary128::bitsOf(x.quad()).high & kMagnitude) < std::uint64_t{16383 - 149} << 48;
}

}  // namespace torvex
