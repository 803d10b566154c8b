// The extended format as the x87 long double (64-bit significand, 15-bit
// exponent): every operation is the processor's own, rounded to nearest.
// The base-2 logarithm and the power come from the C library; the natural
// logarithm is the processor's own as well.
#pragma once

#include <cmath>
#include <limits>

namespace torvex {

inline constexpr const char* kArithmeticName = "x87";

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "the x87 arithmetic needs the x87 extended long double");

inline bool isNaN(Extended x) { return std::isnan(x); }
inline bool isFinite(Extended x) { return std::isfinite(x); }
inline bool signBit(Extended x) { return std::signbit(x); }

inline Extended extendedLog2(Extended x) { return log2l(x); }
inline Extended extendedExp2(Extended x) { return exp2l(x); }
// ln x as ln 2 times log2 x, both in the processor (fyl2x), and near 1 as
// ln 2 times log2(1 + (x - 1)) (fyl2xp1, with x - 1 exact), where fyl2x
// would lose the digits of the small logarithm. These are the bits glibc's
// logl gives, at less than half the cost of mingw-w64's logl (which copies
// the value through integer registers first). ln 1 is +0; ln of a negative
// number is a quiet NaN.
inline Extended extendedLn(Extended x) {
  constexpr Extended kLn2 = 0xb.17217f7d1cf79acp-4L;  // ln 2 rounded to nearest, as fldln2 loads it
  constexpr Extended kNearOne = 0.29L;
  if (x < 0) return std::numeric_limits<Extended>::quiet_NaN();
  const Extended fromOne = x - 1;  // exact where |x - 1| < kNearOne
  Extended ln;
  if (fabsl(fromOne) < kNearOne) {
    if (fromOne == 0) return 0;
    __asm__("fyl2xp1" : "=t"(ln) : "0"(fromOne), "u"(kLn2) : "st(1)");
  } else {
    __asm__("fyl2x" : "=t"(ln) : "0"(x), "u"(kLn2) : "st(1)");
  }
  return ln;
}
inline Extended extendedSqrt(Extended x) { return sqrtl(x); }

// x rounded to nearest, ties to even, as an IEEE Single (subnormals, and
// infinity past the largest).
inline float nearestSingle(Extended x) { return static_cast<float>(x); }

// |x| < 2^-149, the smallest subnormal Single.
inline bool belowSmallestSubnormal(Extended x) { return fabsl(x) < 0x1p-149L; }

}  // namespace torvex
