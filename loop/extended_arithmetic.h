// The arithmetic of the loop model: operations in the x87 extended format
// (64-bit significand) with the faults checked where they happen, and the
// rounding of a result to a Single when it is stored. A fault ends the run
// through failProgram with the location of the failing operation.
//
// The operations are inline so that a step's intermediate values stay in the
// x87 registers; only the reports of a fault are out of line.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/program_end.h"

namespace torvex {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the loop model needs the x87 extended format");

[[noreturn]] void failOverflow(FailureLocation at);
[[noreturn]] void failDivisionByZero(FailureLocation at);
[[noreturn]] void failIllegalFunctionCall(FailureLocation at);

// An infinity or a not-a-number in the middle of a step: the invalid or
// overflowing operation it came from.
inline Extended checked(Extended result, FailureLocation at) {
  if (!std::isfinite(result)) [[unlikely]] failOverflow(at);
  return result;
}

// dividend / divisor. A finite non-zero dividend over zero is "Division by
// zero"; zero over zero is "Overflow".
inline Extended divide(Extended dividend, Extended divisor, FailureLocation at) {
  if (divisor == 0) [[unlikely]] {
    if (dividend == 0 || std::isnan(dividend)) failOverflow(at);
    failDivisionByZero(at);
  }
  return checked(dividend / divisor, at);
}

// base to the power 2, formed as 2^(2 log2 base); 0 for a zero base and
// not a number for a negative one. No fault is checked.
inline Extended uncheckedSquared(Extended base) {
  if (base == 0) return 0;
  Extended exponent = 2 * log2l(base);
  return exp2l(exponent);
}

// base to the power 2; a negative base is "Illegal function call".
inline Extended squared(Extended base, FailureLocation at) {
  if (base < 0) [[unlikely]] failIllegalFunctionCall(at);
  return checked(uncheckedSquared(base), at);
}

// ln x; x zero or negative is "Illegal function call".
inline Extended naturalLog(Extended x, FailureLocation at) {
  if (!(x > 0)) [[unlikely]] failIllegalFunctionCall(at);
  return checked(logl(x), at);
}

// ln x / ln 10, each in the extended format.
inline Extended commonLog(Extended x, FailureLocation at) {
  const Extended ln10 = 0x9.35d8dddaaa8ac17p-2L;  // logl(10): ln 10 rounded to 64 bits
  return naturalLog(x, at) / ln10;
}

// The square root; a negative x (not -0) is "Illegal function call".
inline Extended squareRoot(Extended x, FailureLocation at) {
  if (x < 0) [[unlikely]] failIllegalFunctionCall(at);
  return checked(sqrtl(x), at);
}

// The smallest subnormal Single, 2^-149.
inline constexpr Extended smallestSubnormal = 0x1p-149L;

// The stored Single of a tiny result, given x and its rounding to nearest:
// a magnitude below 2^-149 is stored as +0, whatever its sign; from 2^-149
// up the rounding already gave the nearest subnormal, ties to even. Right for
// any x; store calls it only for a rounding to zero or to the smallest
// subnormal, the only ones that can come from below 2^-149.
inline float storedTiny(Extended x, float rounded) {
  return fabsl(x) < smallestSubnormal ? 0.0f : rounded;
}

// x rounded to nearest (ties to even) as a Single. A result that rounds past
// the largest Single, or one that is not a number, is "Overflow". Tiny
// results become subnormals or +0 (storedTiny) without a fault.
inline bool overflowsSingle(Extended x, float stored) { return std::isnan(x) || std::isinf(stored); }

inline float store(Extended x, FailureLocation at) {
  float stored = static_cast<float>(x);
  // One test for both rare ends: the magnitude's bits are 0 or 1 (zero or
  // the smallest subnormal) or those of an infinity or a not-a-number.
  uint32_t magnitude = std::bit_cast<uint32_t>(stored) & 0x7fffffffu;
  constexpr uint32_t infinity = 0x7f800000u;
  if (magnitude - 2 >= infinity - 2) [[unlikely]] {
    if (magnitude >= infinity) failOverflow(at);
    stored = storedTiny(x, stored);
  }
  return stored;
}

}  // namespace torvex
