// The arithmetic of the loop model: operations in the x87 extended format
// (64-bit significand) with the faults checked where they happen, and the
// rounding of a result to a Single when it is stored. A fault ends the run
// through failProgram with the location of the failing operation.
#pragma once

#include <limits>

#include "console/program_end.h"

namespace torvex {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the loop model needs the x87 extended format");

// dividend / divisor. A finite non-zero dividend over zero is "Division by
// zero"; zero over zero is "Overflow".
Extended divide(Extended dividend, Extended divisor, FailureLocation at);

// base to the power 2, formed as 2^(2 log2 base); 0 for a zero base.
// A negative base is "Illegal function call".
Extended squared(Extended base, FailureLocation at);

// ln x; x zero or negative is "Illegal function call".
Extended naturalLog(Extended x, FailureLocation at);

// ln x / ln 10, each in the extended format.
Extended commonLog(Extended x, FailureLocation at);

// The square root; a negative x (not -0) is "Illegal function call".
Extended squareRoot(Extended x, FailureLocation at);

// x rounded to nearest (ties to even) as a Single. A result that rounds past
// the largest Single, or one that is not a number, is "Overflow". Tiny
// results become subnormals or zero without a fault.
float store(Extended x, FailureLocation at);

}  // namespace torvex
