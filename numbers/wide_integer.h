// The multi-precision unsigned integer of the number conversions: a fixed
// array of 32-bit limbs, no allocation.
//
// Budget. The largest value each caller builds, in bits:
// - decimalToSingle (decimal_rounding.cpp), significand below 10^19:
//   with a power of ten of 0 or more, the value itself, below 10^39: 130 bits;
//   with a power e below 0, the significand shifted to 67 - 4e bits before
//   the division by 10^-e. The smallest e that gets there is -45 less the
//   significand's digits: -63 for the 18 digits that decimal input keeps,
//   319 bits; -64 for the 19 digits the function allows, 323 bits.
// - decimalForm (decimal_form.cpp), for the values whose power of ten lies
//   outside the 128-bit product's 0 to 44 (below about 10^-27, or above
//   10^17): a Single's significand times the power
//   of ten that brings the value just below 10^18, before the division by
//   its power of two (2^149 at most): below 10^18 x 2^149, 209 bits (207 is
//   the most over every finite Single); or a whole number below 2^128
//   before a division.
// The capacity, 12 limbs, is 384 bits. A result that would not fit, and an
// argument outside what an operation takes, stops the program (std::abort,
// in every build) rather than go on with a truncated number: either is a
// fault in the caller, never a property of the input.
#pragma once

#include <cstdint>

namespace torvex {

class WideInteger {
 public:
  static constexpr int kLimbCount = 12;
  static constexpr int kCapacityBits = 32 * kLimbCount;  // 384

  explicit WideInteger(std::uint64_t value);

  // Multiplies the value by `factor` in place.
  void multiplyBy(std::uint32_t factor);
  // Divides the value in place by `divisor` (not 0), rounding down, and
  // returns the remainder.
  std::uint32_t divideBy(std::uint32_t divisor);
  // Multiplies the value by 2^bits (bits 0 or more) in place.
  void shiftLeft(int bits);
  // Multiplies the value by 10^power (power 0 or more) in place.
  void multiplyByPowerOfTen(int power);
  // Divides the value in place by 10^power (power 0 or more), rounding down,
  // and tells whether anything was left over.
  bool divideByPowerOfTen(int power);

  // Number of significant bits; 0 for zero.
  int bitLength() const;
  // The 64 bits starting at bit position `lowest` (0 or more); bits above the
  // value are 0.
  std::uint64_t bitsFrom(int lowest) const;
  // Whether any bit below position `position` (0 or more) is set.
  bool anyBitBelow(int position) const;

 private:
  std::uint32_t limbs_[kLimbCount] = {};  // least significant first
  int used_ = 0;                          // limbs in use; higher limbs are zero
};

}  // namespace torvex
