// The multi-precision unsigned integer of the number conversions, of fixed
// width: enough limbs for an 18-digit significand times a modest power of
// ten, and for a Single's significand times its power of two or ten.
#pragma once

#include <cstdint>

namespace torvex {

class WideInteger {
 public:
  static constexpr int limbCount = 12;  // 384 bits

  explicit WideInteger(uint64_t value);

  void multiplyBy(uint32_t factor);
  // Divides in place and returns the remainder. divisor must not be 0.
  uint32_t divideBy(uint32_t divisor);
  void shiftLeft(int bits);
  void multiplyByPowerOfTen(int power);
  // Divides in place by 10^power and tells whether anything was left over.
  bool divideByPowerOfTen(int power);

  // Number of significant bits; 0 for zero.
  int bitLength() const;
  // The 64 bits starting at bit position `lowest` (bits above the value are 0).
  uint64_t bitsFrom(int lowest) const;
  // Whether any bit below position `position` is set.
  bool anyBitBelow(int position) const;

 private:
  uint32_t limbs_[limbCount] = {};  // least significant first
  int used_ = 0;                    // limbs in use; higher limbs are zero
};

}  // namespace torvex
