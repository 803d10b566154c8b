// The quick path of the extended operations held in binary128: +, *, /, the
// square root, the widening of a Single and the rounding to one, computed on
// the 64-bit significands in integers, exactly, and rounded once to nearest,
// ties to even. Each takes only the values it is sure of (normal operands,
// a normal result) and returns false for the rest, which the binary128
// operations then compute (extended_binary128.h): zeros, subnormals,
// infinities, not-a-numbers, and results that would leave the normal range.
//
// A platform without a 128-bit integer type takes none of them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "loop/binary128_rounding.h"

#if defined(__SIZEOF_INT128__)
#define TORVEX_SIGNIFICAND_PATHS 1
#endif

namespace torvex::binary128 {

#if TORVEX_SIGNIFICAND_PATHS

using Wide = unsigned __int128;

// A normal extended value as sign, exponent and significand: the value is
// significand 2^(exponent - 63), the significand's top bit set.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

inline constexpr int kBias = 16383;
inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// False for a zero, a subnormal, an infinity or a not-a-number.
inline bool unpackNormal(Quad q, Unpacked& u) {
  QuadBits bits = bitsOf(q);
  int field = static_cast<int>(bits.high >> 48 & 0x7FFF);
  if (field == 0 || field == 0x7FFF) return false;
  u.negative = bits.high >> 63;
  u.exponent = field - kBias;
  u.significand = kTopBit | (bits.high & 0xFFFF'FFFF'FFFF) << 15 | bits.low >> 49;
  return true;
}

// The extended value of sign, exponent and the significand `kept` rounded
// by `rest` (the dropped bits as a fraction of 2^64 of a unit: 2^63 is half)
// and `sticky` (something nonzero below them), to nearest, ties to even.
// False when the result would not be a normal extended value; the exponent
// is checked before the rounding, so that a value just below the smallest
// normal, whose rounding the subnormal quantum decides, is left out too.
inline bool packRounded(bool negative, int exponent, std::uint64_t kept, std::uint64_t rest,
                        bool sticky, Quad& out) {
  int field = exponent + kBias;
  if (field < 1 || field > 0x7FFD) return false;
  bool up = rest > kTopBit || (rest == kTopBit && (sticky || (kept & 1)));
  if (up && ++kept == 0) {
    kept = kTopBit;
    ++field;
  }
  QuadBits bits;
  bits.high = std::uint64_t{negative} << 63 | std::uint64_t(field) << 48 | (kept >> 15 & 0xFFFF'FFFF'FFFF);
  bits.low = kept << 49;
  out = quadOf(bits);
  return true;
}

// The top 64 bits of a nonzero w, shifted so that its highest set bit is
// bit 63, with what lies below as `rest` and `sticky`; `top` is the bit
// position of w's highest set bit.
inline void normalized(Wide w, int& top, std::uint64_t& kept, std::uint64_t& rest, bool& sticky) {
  auto high = static_cast<std::uint64_t>(w >> 64);
  top = high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<std::uint64_t>(w));
  if (top >= 63) {
    int drop = top - 63;  // 0 to 64
    kept = static_cast<std::uint64_t>(w >> drop);
    Wide below = drop == 0 ? 0 : w << (128 - drop);  // the dropped bits, at the top
    rest = static_cast<std::uint64_t>(below >> 64);
    sticky = static_cast<std::uint64_t>(below) != 0;
  } else {
    kept = static_cast<std::uint64_t>(w) << (63 - top);
    rest = 0;
    sticky = false;
  }
}

inline bool significandSum(Quad a, Quad b, Quad& out) {
  Unpacked x, y;
  if (!unpackNormal(a, x) || !unpackNormal(b, y)) return false;
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
    Unpacked larger = y;
    y = x;
    x = larger;
  }
  // The larger at bits 62 to 125: room for a carry, and 62 bits below.
  Wide large = Wide{x.significand} << 62;
  Wide small = Wide{y.significand} << 62;
  int distance = x.exponent - y.exponent;
  if (distance >= 126) {
    small = 1;  // below every bit that can decide the rounding, nonzero
  } else if (distance > 0) {
    bool lost = (small << (128 - distance)) != 0;
    small = small >> distance | Wide{lost};  // what was shifted out kept as one bit
  }
  Wide w = x.negative == y.negative ? large + small : large - small;
  if (w == 0) return false;  // an exact zero: its sign is the binary128 operation's
  int top;
  std::uint64_t kept, rest;
  bool sticky;
  normalized(w, top, kept, rest, sticky);
  return packRounded(x.negative, x.exponent + top - 125, kept, rest, sticky, out);
}

inline bool significandProduct(Quad a, Quad b, Quad& out) {
  Unpacked x, y;
  if (!unpackNormal(a, x) || !unpackNormal(b, y)) return false;
  Wide p = Wide{x.significand} * y.significand;  // in [2^126, 2^128)
  int top;
  std::uint64_t kept, rest;
  bool sticky;
  normalized(p, top, kept, rest, sticky);
  return packRounded(x.negative != y.negative, x.exponent + y.exponent + top - 126, kept, rest,
                     sticky, out);
}

inline bool significandQuotient(Quad a, Quad b, Quad& out) {
  Unpacked x, y;
  if (!unpackNormal(a, x) || !unpackNormal(b, y)) return false;
  // The quotient of 64 bits, its top bit set: the dividend shifted by 64
  // when its significand is below the divisor's, else by 63.
  bool below = x.significand < y.significand;
  Wide dividend = Wide{x.significand} << (below ? 64 : 63);
  auto q = static_cast<std::uint64_t>(dividend / y.significand);
  std::uint64_t r = static_cast<std::uint64_t>(dividend) - q * y.significand;  // below the divisor
  // The remainder against half the divisor: above, at or below half way.
  std::uint64_t other = y.significand - r;
  std::uint64_t rest = r > other ? kTopBit + 1 : r == other ? kTopBit : 0;
  return packRounded(x.negative != y.negative, x.exponent - y.exponent - (below ? 1 : 0), q, rest,
                     false, out);
}

// The root of a positive normal value: never half way between two extended
// values (its square would have more than 64 significant bits), so the
// integer root and its remainder decide.
inline bool significandSquareRoot(Quad a, Quad& out) {
  Unpacked x;
  if (!unpackNormal(a, x) || x.negative) return false;
  // a = n 2^(2k) with n the significand shifted by 64 (odd exponent) or 63.
  bool odd = (x.exponent & 1) != 0;
  Wide n = Wide{x.significand} << (odd ? 64 : 63);
  int exponent = odd ? (x.exponent - 1) / 2 : x.exponent / 2;
  // A first root from double, within 2^13 of the root of n; one Newton step
  // takes it to within a few units, and the last steps go one unit at a time.
  double approximate = std::sqrt(static_cast<double>(x.significand) * (odd ? 0x1p64 : 0x1p63));
  Wide r = approximate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(approximate);
  auto residual = static_cast<__int128>(n - r * r);  // n - r^2, below 2^80 in magnitude
  double step = static_cast<double>(static_cast<std::int64_t>(residual >> 16)) * 0x1p16 /
                (2.0 * static_cast<double>(r));
  r += static_cast<Wide>(static_cast<__int128>(static_cast<std::int64_t>(step)));
  constexpr Wide kLargest = ~std::uint64_t{0};  // the root of n is below 2^64
  if (r > kLargest) r = kLargest;
  while (r * r > n) --r;
  while (r < kLargest && (r + 1) * (r + 1) <= n) ++r;
  // Above r + 1/2 exactly when n - r^2 > r (whole numbers).
  std::uint64_t rest = n - r * r > r ? kTopBit + 1 : 0;
  return packRounded(false, exponent, static_cast<std::uint64_t>(r), rest, false, out);
}

// A normal Single widened: its bits placed in binary128's fields.
inline bool widenedSingle(float value, Quad& out) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  unsigned field = bits >> 23 & 0xFF;
  if (field == 0 || field == 0xFF) return false;
  QuadBits q;
  q.high = std::uint64_t{bits >> 31} << 63 | std::uint64_t(field - 127 + kBias) << 48 |
           std::uint64_t{bits & 0x7F'FFFF} << 25;
  q.low = 0;
  out = quadOf(q);
  return true;
}

// An extended value rounded to a normal Single, to nearest, ties to even.
inline bool narrowedToSingle(Quad q, float& out) {
  Unpacked x;
  if (!unpackNormal(q, x) || x.exponent < -126 || x.exponent > 127) return false;
  std::uint64_t kept = x.significand >> 40;
  std::uint64_t rest = x.significand & ((std::uint64_t{1} << 40) - 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 39;
  int exponent = x.exponent;
  if ((rest > kHalf || (rest == kHalf && (kept & 1))) && ++kept == std::uint64_t{1} << 24) {
    kept >>= 1;
    if (++exponent > 127) return false;
  }
  std::uint32_t bits = std::uint32_t{x.negative} << 31 | std::uint32_t(exponent + 127) << 23 |
                       static_cast<std::uint32_t>(kept & 0x7F'FFFF);
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

#else

inline bool significandSum(Quad, Quad, Quad&) { return false; }
inline bool significandProduct(Quad, Quad, Quad&) { return false; }
inline bool significandQuotient(Quad, Quad, Quad&) { return false; }
inline bool significandSquareRoot(Quad, Quad&) { return false; }
inline bool widenedSingle(float, Quad&) { return false; }
inline bool narrowedToSingle(Quad, float&) { return false; }

#endif

}  // namespace torvex::binary128
