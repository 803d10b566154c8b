// log2, ln and exp2 for the binary128 arithmetic, rounded to the extended
// format, correctly (as MPFR rounds them), from binary128 and double
// arithmetic alone: no library function of the system is called, since some
// (wasm's) compute these in double precision only.
//
// They compute the function of an extended value in double-double arithmetic
// (about 100 bits) from a table and a short series, and round that to 64
// bits; where the result lies too close to a point half way between two
// extended values for that to be sure (about one in 2^26), a slow path
// computes it again in fixed point of 256 bits, and of 512 where even that
// is not sure.
#pragma once

#include "loop/binary128_rounding.h"

namespace torvex::binary128 {

// How the exact products of the double-double arithmetic are formed: the
// quickest way the processor has (its fused multiply-add where it has one),
// or always by splitting the factors, for the tests. The results are the
// same.
enum class Products { kQuickest, kSplit };

// log2 x and ln x, each rounded to nearest, ties to even, to 64 bits: 0 for
// x = 1, -infinity for a zero, +infinity for +infinity and not a number for a
// negative x or one not a number.
Quad extendedLog2Of(Quad x, Products products = Products::kQuickest);
Quad extendedLnOf(Quad x, Products products = Products::kQuickest);

// 2^y rounded to nearest, ties to even, to 64 bits, with the extended
// format's subnormals, 0 and infinity at the ends.
Quad extendedExp2Of(Quad y, Products products = Products::kQuickest);

// The slow path alone, for the tests: the same results for a positive finite
// x other than 1, and for a y that is no whole number and whose power lies
// between 2^-16446 and 2^16384.
Quad slowLog2Of(Quad x);
Quad slowLnOf(Quad x);
Quad slowExp2Of(Quad y);

}  // namespace torvex::binary128
