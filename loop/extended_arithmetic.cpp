#include "loop/extended_arithmetic.h"

#include <cmath>

namespace torvex {

namespace {

constexpr const char* kOverflow = "Overflow";
constexpr const char* kDivisionByZero = "Division by zero";
constexpr const char* kIllegalFunctionCall = "Illegal function call";

// An infinity or a not-a-number in the middle of a step: the invalid or
// overflowing operation it came from.
Extended checked(Extended result, FailureLocation at) {
  if (!std::isfinite(result)) failProgram(kOverflow, at);
  return result;
}

}  // namespace

Extended divide(Extended dividend, Extended divisor, FailureLocation at) {
  if (divisor == 0) {
    if (dividend == 0 || std::isnan(dividend)) failProgram(kOverflow, at);
    failProgram(kDivisionByZero, at);
  }
  return checked(dividend / divisor, at);
}

Extended squared(Extended base, FailureLocation at) {
  if (base < 0) failProgram(kIllegalFunctionCall, at);
  if (base == 0) return 0;
  Extended exponent = 2 * log2l(base);
  return checked(exp2l(exponent), at);
}

Extended naturalLog(Extended x, FailureLocation at) {
  if (!(x > 0)) failProgram(kIllegalFunctionCall, at);
  return checked(logl(x), at);
}

Extended commonLog(Extended x, FailureLocation at) {
  static const Extended ln10 = logl(10.0L);
  return naturalLog(x, at) / ln10;
}

Extended squareRoot(Extended x, FailureLocation at) {
  if (x < 0) failProgram(kIllegalFunctionCall, at);
  return checked(sqrtl(x), at);
}

float store(Extended x, FailureLocation at) {
  if (std::isnan(x)) failProgram(kOverflow, at);
  float stored = static_cast<float>(x);
  if (std::isinf(stored)) failProgram(kOverflow, at);
  return stored;
}

}  // namespace torvex
