#include "numbers/wide_integer.h"

#include <bit>
#include <cstdlib>

#include "numbers/powers_of_ten.h"

namespace torvex {

namespace {

// Stops the program when a value or an argument is outside the budget of
// the header; on in every build, so that no number is ever printed or
// stored from a truncated value.
void require(bool holds) {
  if (!holds) std::abort();
}

// The largest power of ten that fits a limb: 10^9.
constexpr int kLimbDecimals = 9;
constexpr auto kLimbPowerOfTen = static_cast<std::uint32_t>(kPowersOfTen[kLimbDecimals]);

}  // namespace

WideInteger::WideInteger(std::uint64_t value) {
  limbs_[0] = static_cast<std::uint32_t>(value);
  limbs_[1] = static_cast<std::uint32_t>(value >> 32);
  used_ = limbs_[1] ? 2 : limbs_[0] ? 1 : 0;
}

void WideInteger::multiplyBy(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < used_; ++i) {
    std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
    limbs_[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry) {
    require(used_ < kLimbCount);
    limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }
  while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;  // a factor of 0
}

std::uint32_t WideInteger::divideBy(std::uint32_t divisor) {
  require(divisor != 0);
  std::uint64_t remainder = 0;
  for (int i = used_ - 1; i >= 0; --i) {
    std::uint64_t part = (remainder << 32) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
  return static_cast<std::uint32_t>(remainder);
}

void WideInteger::shiftLeft(int bits) {
  require(bits >= 0);
  if (used_ == 0 || bits == 0) return;
  require(bits <= kCapacityBits - bitLength());
  int limbShift = bits / 32;
  int bitShift = bits % 32;
  // One limb more than the shifted limbs can take, unless the capacity ends
  // first; the check above makes whatever lies beyond it zero.
  int top = used_ + limbShift + 1;
  if (top > kLimbCount) top = kLimbCount;
  for (int i = top - 1; i >= 0; --i) {
    int from = i - limbShift;
    std::uint32_t high = from >= 0 && from < used_ ? limbs_[from] : 0;
    std::uint32_t low = from >= 1 && from - 1 < used_ ? limbs_[from - 1] : 0;
    limbs_[i] = bitShift ? (high << bitShift) | (low >> (32 - bitShift)) : high;
  }
  used_ = top;
  while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
}

void WideInteger::multiplyByPowerOfTen(int power) {
  require(power >= 0);
  for (; power >= kLimbDecimals; power -= kLimbDecimals) multiplyBy(kLimbPowerOfTen);
  multiplyBy(static_cast<std::uint32_t>(kPowersOfTen[power]));
}

bool WideInteger::divideByPowerOfTen(int power) {
  require(power >= 0);
  bool remainder = false;
  for (; power >= kLimbDecimals; power -= kLimbDecimals) remainder |= divideBy(kLimbPowerOfTen) != 0;
  remainder |= divideBy(static_cast<std::uint32_t>(kPowersOfTen[power])) != 0;
  return remainder;
}

int WideInteger::bitLength() const {
  if (used_ == 0) return 0;
  return (used_ - 1) * 32 + std::bit_width(limbs_[used_ - 1]);
}

std::uint64_t WideInteger::bitsFrom(int lowest) const {
  require(lowest >= 0);
  std::uint64_t result = 0;
  for (int bit = 0; bit < 64; bit += 32) {
    int position = lowest + bit;
    int limb = position / 32;
    int offset = position % 32;
    std::uint64_t low = limb < used_ ? limbs_[limb] : 0;
    std::uint64_t high = limb + 1 < used_ ? limbs_[limb + 1] : 0;
    std::uint64_t piece = ((high << 32 | low) >> offset) & 0xFFFFFFFFu;
    result |= piece << bit;
  }
  return result;
}

bool WideInteger::anyBitBelow(int position) const {
  require(position >= 0);
  int limb = position / 32;
  for (int i = 0; i < limb && i < used_; ++i) {
    if (limbs_[i]) return true;
  }
  int offset = position % 32;
  return limb < used_ && offset && (limbs_[limb] & ((1u << offset) - 1));
}

}  // namespace torvex
