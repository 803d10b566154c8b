// The powers of ten that fit in 64 bits, 10^0 to 10^19: the one table of
// them for every conversion.
#pragma once

#include <array>
#include <cstdint>

namespace torvex {

inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;  // wraps once past the last entry, which is never stored
  }
  return powers;
}();

}  // namespace torvex
