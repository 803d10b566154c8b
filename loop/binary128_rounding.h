// Rounding a binary128 value to the extended format: 64-bit significand,
// the same 15-bit exponent, gradual underflow with a quantum of 2^-16445.
//
// Both formats share the exponent field, so the extended value nearest a
// binary128 value is the binary128 value with its lowest 49 significand bits
// rounded away: ties to even, a carry running on into the exponent (and from
// the largest finite value on to infinity). Below 2^-16382 both formats are
// subnormal, binary128 with a quantum of 2^-16494, which is again 49 bits
// finer than the extended one, so the same rounding gives the extended
// subnormal.
//
// An operation whose binary128 result lies exactly half way between two
// extended values has been rounded twice; for the second rounding to be
// right it needs to know on which side of the half-way value the exact
// result lies (`side`).
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>  // sqrtl, fmal where long double is binary128
#include <cstdint>
#include <cstring>

#if LDBL_MANT_DIG == 113
#define TORVEX_QUAD_IS_LONG_DOUBLE 1
#else
#include <quadmath.h>
#endif

namespace torvex::binary128 {

#if TORVEX_QUAD_IS_LONG_DOUBLE
using Quad = long double;
inline Quad quadSqrt(Quad x) { return sqrtl(x); }
inline Quad quadFma(Quad a, Quad b, Quad c) { return fmal(a, b, c); }
#else
using Quad = __float128;
inline Quad quadSqrt(Quad x) { return sqrtq(x); }
inline Quad quadFma(Quad a, Quad b, Quad c) { return fmaq(a, b, c); }
#endif
static_assert(sizeof(Quad) == 16);

// The two 64-bit halves of a binary128 value: sign, 15 exponent bits and the
// top 48 significand bits in `high`, the low 64 significand bits in `low`.
struct QuadBits {
  std::uint64_t high;
  std::uint64_t low;
};

inline QuadBits bitsOf(Quad q) {
  std::uint64_t words[2];
  std::memcpy(words, &q, sizeof q);
  if constexpr (std::endian::native == std::endian::little) return {words[1], words[0]};
  return {words[0], words[1]};
}

inline Quad quadOf(QuadBits bits) {
  std::uint64_t words[2] = {bits.low, bits.high};
  if constexpr (std::endian::native != std::endian::little) {
    words[0] = bits.high;
    words[1] = bits.low;
  }
  Quad q;
  std::memcpy(&q, words, sizeof q);
  return q;
}

inline constexpr int kDroppedBits = 113 - 64;
inline constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
inline constexpr std::uint64_t kHalfWay = std::uint64_t{1} << (kDroppedBits - 1);
inline constexpr std::uint64_t kExtendedUnit = std::uint64_t{1} << kDroppedBits;

inline bool isInfOrNaN(QuadBits bits) { return (bits.high >> 48 & 0x7FFF) == 0x7FFF; }

inline bool isNotANumber(QuadBits bits) {
  return isInfOrNaN(bits) && ((bits.high << 16) | bits.low) != 0;
}

// The order of a and b, neither of them not a number, from their bits: -1,
// 0 or 1 as a lies below, at or above b, -0 at +0 (as the binary128
// comparisons, which are library calls on most processors).
inline int compareNumbers(QuadBits a, QuadBits b) {
  constexpr std::uint64_t kMagnitude = ~std::uint64_t{0} >> 1;
  std::uint64_t aHigh = a.high & kMagnitude, bHigh = b.high & kMagnitude;
  bool aNegative = a.high >> 63, bNegative = b.high >> 63;
  if ((aHigh | a.low | bHigh | b.low) == 0) return 0;
  if (aNegative != bNegative) return aNegative ? -1 : 1;
  int magnitudes = aHigh != bHigh   ? (aHigh < bHigh ? -1 : 1)
                   : a.low != b.low ? (a.low < b.low ? -1 : 1)
                                    : 0;
  return aNegative ? -magnitudes : magnitudes;
}

// The comparison of a and b, false where either is not a number.
template <class Holds>
inline bool compared(Quad a, Quad b, Holds holds) {
  QuadBits aBits = bitsOf(a), bBits = bitsOf(b);
  return !isNotANumber(aBits) && !isNotANumber(bBits) && holds(compareNumbers(aBits, bBits));
}

// Whether q lies exactly half way between two neighbouring extended values.
inline bool halfWay(Quad q) {
  QuadBits bits = bitsOf(q);
  return !isInfOrNaN(bits) && (bits.low & kDroppedMask) == kHalfWay;
}

// The extended value nearest the exact result of an operation, given its
// binary128 rounding q and the sign of (exact - q): -1, 0 or +1. The side
// matters only when q is half way.
inline Quad roundToExtended(Quad q, int side) {
  QuadBits bits = bitsOf(q);
  std::uint64_t dropped = bits.low & kDroppedMask;
  if (dropped == 0 || isInfOrNaN(bits)) return q;
  bits.low -= dropped;
  bool negative = bits.high >> 63;
  int magnitudeSide = negative ? -side : side;
  bool odd = (bits.low & kExtendedUnit) != 0;
  bool up = dropped > kHalfWay ||
            (dropped == kHalfWay && (magnitudeSide > 0 || (magnitudeSide == 0 && odd)));
  if (up) {
    bits.low += kExtendedUnit;
    if (bits.low == 0) ++bits.high;  // on into the exponent
  }
  return quadOf(bits);
}

// -1, 0 or +1.
inline int signOf(Quad q) { return (q > 0) - (q < 0); }

// The operations on extended values a and b (x for the root), computed in
// binary128 and rounded to 64 bits: where the binary128 result lies half
// way, the exact remainder says which way to go.
inline Quad roundedSum(Quad a, Quad b) {
  Quad sum = a + b;
  if (!halfWay(sum)) return roundToExtended(sum, 0);
  Quad bPart = sum - a;  // the exact error of the sum (two-sum)
  Quad error = (a - (sum - bPart)) + (b - bPart);
  return roundToExtended(sum, signOf(error));
}
inline Quad roundedProduct(Quad a, Quad b) {
  Quad product = a * b;
  if (!halfWay(product)) return roundToExtended(product, 0);
  return roundToExtended(product, signOf(quadFma(a, b, -product)));
}
inline Quad roundedQuotient(Quad a, Quad b) {
  Quad quotient = a / b;
  if (!halfWay(quotient)) return roundToExtended(quotient, 0);
  Quad remainder = quadFma(-quotient, b, a);
  return roundToExtended(quotient, signOf(remainder) * signOf(b));
}
inline Quad roundedSquareRoot(Quad x) {
  Quad root = quadSqrt(x);
  if (!halfWay(root)) return roundToExtended(root, 0);
  return roundToExtended(root, signOf(quadFma(-root, root, x)));
}

}  // namespace torvex::binary128
