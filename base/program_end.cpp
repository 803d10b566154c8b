/*
 * Ends a run by throwing, so the destructors of the callers' locals run on the way up.
 */
#include "base/program_end.h"

#include <utility>

namespace torvex {

void failProgram(std::string message, FailureLocation location) {
  throw RunTimeFailure{std::move(message), location};
}

void breakProgram() { throw BreakRequest{}; }

void endProgram() { throw NormalEnd{}; }

}  // namespace torvex
