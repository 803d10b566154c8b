// log2, ln and exp2 for the binary128 arithmetic, rounded to the extended
// format.
//
// The binary128 library's functions cost half a microsecond each, and the
// loop chain needs eight. These compute them for an extended value in
// double-double arithmetic (about 100 bits) from a table and a short series,
// and round that to 64 bits; where the result lies too close to a point half
// way between two extended values for that to be sure, they fall back on the
// binary128 library.
#pragma once

#include "loop/binary128_rounding.h"

namespace torvex::binary128 {

// For a positive finite x: log2 x and ln x, each rounded to nearest, ties to
// even, to 64 bits.
Quad extendedLog2Of(Quad x);
Quad extendedLnOf(Quad x);

// For an extended y: 2^y rounded to nearest, ties to even, to 64 bits.
Quad extendedExp2Of(Quad y);

}  // namespace torvex::binary128
