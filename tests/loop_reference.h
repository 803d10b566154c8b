// An independent evaluation of the loop chain for the tests: every operation
// is done in quadruple precision and then rounded to the 64-bit significand
// of the extended format, every stored value then rounded to a Single (+0
// for a magnitude below 2^-149). The
// logarithms and powers are thus correctly rounded extended results (to
// within the accuracy of libquadmath), not those of the C library.
#pragma once

#include "loop/loop_model.h"

namespace torvex::reference {

// The chain for inputs that do not fault; past a fault its values are those
// of the quadruple arithmetic, which does not stop.
LoopResults computeLoop(const LoopInputs& in);

}  // namespace torvex::reference
