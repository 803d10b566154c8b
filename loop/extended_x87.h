// The extended format as the x87 long double (64-bit significand, 15-bit
// exponent): every operation is the processor's own, rounded to nearest.
// The logarithm and the power come from the C library.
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
inline Extended extendedLn(Extended x) { return logl(x); }
inline Extended extendedSqrt(Extended x) { return sqrtl(x); }

// x rounded to nearest, ties to even, as an IEEE Single (subnormals, and
// infinity past the largest).
inline float nearestSingle(Extended x) { return static_cast<float>(x); }

// |x| < 2^-149, the smallest subnormal Single.
inline bool belowSmallestSubnormal(Extended x) { return fabsl(x) < 0x1p-149L; }

}  // namespace torvex
