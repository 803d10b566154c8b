// The arithmetic of the loop model: operations in the extended format
// (64-bit significand, rounding to nearest with ties to even) with the
// faults checked where they happen, and the rounding of a result to a Single
// when it is stored. A fault ends the run through failProgram with the
// location of the failing operation.
//
// The extended format comes from one of three backends, chosen when the
// build is configured: the x87 long double, binary128 rounded to 64 bits, or
// MPFR. Each gives `Extended` with +, -, *, / and comparisons, and the
// unchecked operations below; everything here is written once on top.
//
// The operations are inline so that with the x87 a step's intermediate
// values stay in registers; only the reports of a fault are out of line.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/program_end.h"
#include "numbers/bit_cast.h"

#if defined(TORVEX_ARITHMETIC_X87)
#include "loop/extended_x87.h"
#elif defined(TORVEX_ARITHMETIC_BINARY128)
#include "loop/extended_binary128.h"
#elif defined(TORVEX_ARITHMETIC_MPFR)
#include "loop/extended_mpfr.h"
#else
#error "no extended arithmetic chosen (TORVEX_ARITHMETIC)"
#endif

namespace torvex {

[[noreturn]] void failOverflow(FailureLocation at);
[[noreturn]] void failDivisionByZero(FailureLocation at);
[[noreturn]] void failIllegalFunctionCall(FailureLocation at);

// An infinity or a not-a-number in the middle of a step: the invalid or
// overflowing operation it came from.
inline Extended checked(Extended result, FailureLocation at) {
  if (!isFinite(result)) [[unlikely]] failOverflow(at);
  return result;
}

// dividend / divisor. A finite non-zero dividend over zero is "Division by
// zero"; zero over zero is "Overflow".
inline Extended divide(Extended dividend, Extended divisor, FailureLocation at) {
  if (divisor == 0) [[unlikely]] {
    if (dividend == 0 || isNaN(dividend)) failOverflow(at);
    failDivisionByZero(at);
  }
  return checked(dividend / divisor, at);
}

// base to the power 2, formed as 2^(2 log2 base); 0 for a zero base and
// not a number for a negative one. No fault is checked.
inline Extended uncheckedSquared(Extended base) {
  if (base == 0) return 0;
  Extended exponent = 2 * extendedLog2(base);
  return extendedExp2(exponent);
}

// base to the power 2; a negative base is "Illegal function call".
inline Extended squared(Extended base, FailureLocation at) {
  if (base < 0) [[unlikely]] failIllegalFunctionCall(at);
  return checked(uncheckedSquared(base), at);
}

// ln x; x zero or negative is "Illegal function call".
inline Extended naturalLog(Extended x, FailureLocation at) {
  if (!(x > 0)) [[unlikely]] failIllegalFunctionCall(at);
  return checked(extendedLn(x), at);
}

// ln 10 rounded to 64 bits, 0x9.35d8dddaaa8ac17p-2, as the sum of two doubles.
inline const Extended ln10 = Extended(0x1.26bb1bbb55516p+1) + Extended(-0x1.f48p-53);

// ln x / ln 10, each in the extended format.
inline Extended commonLog(Extended x, FailureLocation at) { return naturalLog(x, at) / ln10; }

// The square root; a negative x (not -0) is "Illegal function call".
inline Extended squareRoot(Extended x, FailureLocation at) {
  if (x < 0) [[unlikely]] failIllegalFunctionCall(at);
  return checked(extendedSqrt(x), at);
}

// The stored Single of a tiny result, given x and its rounding to nearest:
// a magnitude below 2^-149 is stored as +0, whatever its sign; from 2^-149
// up the rounding already gave the nearest subnormal, ties to even. Right for
// any x; store calls it only for a rounding to zero or to the smallest
// subnormal, the only ones that can come from below 2^-149.
inline float storedTiny(Extended x, float rounded) {
  return belowSmallestSubnormal(x) ? 0.0f : rounded;
}

// Whether storing x as `stored` (its rounding to nearest) is a fault: not a
// number, or past the largest Single.
inline bool overflowsSingle(Extended x, float stored) { return isNaN(x) || std::isinf(stored); }

// x rounded to nearest (ties to even) as a Single. A result that rounds past
// the largest Single, or one that is not a number, is "Overflow". Tiny
// results become subnormals or +0 (storedTiny) without a fault.
inline float store(Extended x, FailureLocation at) {
  float stored = nearestSingle(x);
  // One test for both rare ends: the magnitude's bits are 0 or 1 (zero or
  // the smallest subnormal) or those of an infinity or a not-a-number.
  std::uint32_t magnitude = bit_cast<std::uint32_t>(stored) & 0x7fffffffu;
  constexpr std::uint32_t kInfinityBits = 0x7f800000u;
  if (magnitude - 2 >= kInfinityBits - 2) [[unlikely]] {
    if (magnitude >= kInfinityBits) failOverflow(at);
    stored = storedTiny(x, stored);
  }
  return stored;
}

}  // namespace torvex
