// Reading the decimal form of a typed number: sign, digits with at most one
// point, an E or D exponent, blanks ignored anywhere inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvex {

struct DecimalText {
  std::size_t end = 0;            // first position past the number and its blanks
  bool negative = false;
  bool hasDigits = false;         // any mantissa digit, zeros included
  bool hasPoint = false;
  bool hasExponent = false;       // an exponent letter, with or without digits
  std::uint64_t significand = 0;  // the first 18 significant digits
  int significantDigits = 0;      // how many digits the significand holds
  int scale = 0;                  // value is significand × 10^(scale + exponent)
  int exponent = 0;               // the typed exponent, held within ±32767
};

constexpr int kMaxSignificantDigits = 18;
constexpr int kMaxExponent = 32767;

// Reads the decimal form starting at `start` (blanks before it allowed).
DecimalText scanDecimal(std::string_view line, std::size_t start);

// The position of the first non-blank at or after `position`.
std::size_t skipBlanks(std::string_view line, std::size_t position);

}  // namespace torvex
