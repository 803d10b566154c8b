// The value of significand × 10^exponent as a Single: the exact value is
// rounded to a 64-bit significand, then to the nearest double, then to the
// nearest Single, ties to even each time.
#pragma once

#include <cstdint>
#include <optional>

namespace torvex {

// The Single nearest to the value by that chain of roundings, except that a
// value whose double lies below the smallest subnormal (2^-149) gives 0;
// nothing when the value is too large for a Single. significand must be
// non-zero and below 10^19.
std::optional<float> decimalToSingle(std::uint64_t significand, int exponent);

}  // namespace torvex
