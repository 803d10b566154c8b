/*
 * Ends the run for each arithmetic fault through failProgram, passing its message and the failing
 * operation's location.
 */
#include "loop/extended_arithmetic.h"

namespace torvex {

void failOverflow(FailureLocation at) { failProgram("Overflow", at); }

void failDivisionByZero(FailureLocation at) { failProgram("Division by zero", at); }

void failIllegalFunctionCall(FailureLocation at) { failProgram("Illegal function call", at); }

}  // namespace torvex
