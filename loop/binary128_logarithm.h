// log2 and ln for the binary128 arithmetic, rounded to the extended format.
//
// The binary128 library's logarithms cost half a microsecond each, and the
// loop chain needs five. These compute the logarithm of an extended value in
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

}  // namespace torvex::binary128
