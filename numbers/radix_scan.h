// Reading the &H (hexadecimal), &O and & (octal) forms of a typed number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvex {

struct RadixText {
  std::size_t end = 0;       // first position past the digits
  bool negative = false;     // a sign directly after the prefix
  bool hasDigits = false;
  bool tooWide = false;      // the digits do not fit in 32 bits
  std::uint32_t digits = 0;  // the unsigned value of the digits
};

// Reads the form whose "&" stands at `start`.
RadixText scanRadix(std::string_view line, std::size_t start);

// The value as a 32-bit two's complement number: the digits, negated when
// the sign says so.
std::int32_t radixValue32(const RadixText& text);

// The value as read without an "&" suffix: up to hexadecimal FFFF as a
// 16-bit two's complement number, above it as a 32-bit one.
std::int32_t radixValue(const RadixText& text);

}  // namespace torvex
