#include "numbers/decimal_form.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "numbers/bit_cast.h"
#include "numbers/powers_of_ten.h"
#include "numbers/wide_integer.h"

namespace torvex {

namespace {

using u64 = std::uint64_t;

// A finite nonzero Single is significand x 2^exponent exactly.
struct BinaryValue {
  std::uint32_t significand;
  int exponent;
};

BinaryValue splitSingle(std::uint32_t bits) {
  std::uint32_t fraction = bits & 0x7FFFFF;
  int biased = static_cast<int>((bits >> 23) & 0xFF);
  if (biased == 0) return {fraction, -149};
  return {fraction | 0x800000, biased - 150};
}

constexpr u64 kTen16 = kPowersOfTen[16];
constexpr u64 kTen17 = kPowersOfTen[17];

// floor(log10(2^binaryPower)) for the binary powers of a Single.
int floorLog10OfPowerOfTwo(int binaryPower) { return (binaryPower * 78913) >> 18; }

// An unsigned 128-bit integer, wherever the compiler has one or not.
struct U128 {
  u64 high = 0, low = 0;
};

// a x b exactly.
constexpr U128 multiplied(u64 a, u64 b) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<u64>(product >> 64), static_cast<u64>(product)};
#else
  u64 aLow = a & 0xFFFFFFFF, aHigh = a >> 32, bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  u64 lowLow = aLow * bLow, highLow = aHigh * bLow, lowHigh = aLow * bHigh;
  u64 middle = (lowLow >> 32) + (highLow & 0xFFFFFFFF) + (lowHigh & 0xFFFFFFFF);
  return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFF)};
#endif
}

// value x factor, when it fits in 128 bits.
constexpr U128 multiplied(U128 value, u64 factor) {
  U128 product = multiplied(value.low, factor);
  product.high += value.high * factor;
  return product;
}

// The powers of five up to the largest whose product with any Single's
// significand (below 2^24) still fits in 128 bits: 5^44 < 2^103.
constexpr int kMostFivePower = 44;
constexpr std::array<U128, kMostFivePower + 1> kPowersOfFive = [] {
  std::array<U128, kMostFivePower + 1> powers{};
  U128 power{0, 1};
  for (U128& entry : powers) {
    entry = power;
    power = multiplied(power, 5);
  }
  return powers;
}();
// The bit budget: 5^44 x (2^24 - 1) fits in 128 bits, 5^45 x (2^24 - 1)
// would not.
static_assert(kPowersOfFive[kMostFivePower].high < (u64{1} << (64 - 24)));
static_assert(multiplied(kPowersOfFive[kMostFivePower], 5).high >= (u64{1} << (64 - 24)));

// floor(value x 10^scale) for a scale of 0 to kMostFivePower: the
// significand times 5^scale, exact in 128 bits, times 2^(exponent + scale).
// The result is below 10^18, so a left shift moves bits of the low half
// only, and a right shift is by less than 128 (the result is not zero).
u64 scaledDownIn128Bits(BinaryValue v, int scale) {
  U128 product = multiplied(kPowersOfFive[scale], v.significand);
  int shift = v.exponent + scale;
  if (shift >= 0) return product.low << shift;
  int right = -shift;
  if (right >= 64) return product.high >> (right - 64);
  return (product.low >> right) | (product.high << (64 - right));
}

// floor(value x 10^scale), which is below 10^18. With a scale of 0 to 44
// (values from about 10^-27 up to 10^17) the product fits in 128 bits.
// Other small values are scaled up exactly (below 10^18 x 2^149: 209 bits);
// large ones have an exponent above -scale, so they are whole numbers of at
// most 128 bits before the division.
u64 scaledDown(BinaryValue v, int scale) {
  if (scale >= 0 && scale <= kMostFivePower) return scaledDownIn128Bits(v, scale);
  WideInteger value(v.significand);
  if (scale >= 0) {
    value.multiplyByPowerOfTen(scale);
    if (v.exponent >= 0) {
      value.shiftLeft(v.exponent);
      return value.bitsFrom(0);
    }
    return value.bitsFrom(-v.exponent);
  }
  value.shiftLeft(v.exponent);
  value.divideByPowerOfTen(-scale);
  return value.bitsFrom(0);
}

// The first 17 significant digits of the value, truncated, and the number
// of digits before its decimal point.
struct LeadingDigits {
  u64 digits;  // 10^16 <= digits < 10^17
  int point;
};

LeadingDigits leadingDigits(BinaryValue v) {
  int binaryPower = std::bit_width(v.significand) - 1 + v.exponent;
  // Either the number of digits before the point or one fewer.
  int pointEstimate = floorLog10OfPowerOfTwo(binaryPower) + 1;
  u64 digits = scaledDown(v, 17 - pointEstimate);
  if (digits < kTen17) return {digits, pointEstimate};
  return {digits / 10, pointEstimate + 1};
}

constexpr std::array<char, 200> makeDigitPairs() {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr std::array<char, 200> kDigitPairs = makeDigitPairs();

// Writes the eight decimal digits of `value` (below 10^8) into `out`.
void writeEightDigits(char* out, std::uint32_t value) {
  for (int i = 6; i >= 0; i -= 2) {
    std::uint32_t pair = value % 100;
    value /= 100;
    out[i] = kDigitPairs[2 * pair];
    out[i + 1] = kDigitPairs[2 * pair + 1];
  }
}

// The 16 digits of `value` (10^15 to 10^16 - 1), trailing zeros dropped.
void assignDigits(DigitString& digits, u64 value) {
  char text[DigitString::kCapacity];
  writeEightDigits(text, static_cast<std::uint32_t>(value / 100'000'000));
  writeEightDigits(text + 8, static_cast<std::uint32_t>(value % 100'000'000));
  std::size_t count = DigitString::kCapacity;
  while (text[count - 1] == '0') --count;
  digits.assignWhole(text, count);
}

}  // namespace

DecimalForm decimalForm(float value) {
  std::uint32_t bits = bit_cast<std::uint32_t>(value);
  DecimalForm form;
  bool finite = ((bits >> 23) & 0xFF) != 0xFF;
  if ((bits & 0x7FFFFFFF) == 0 || !finite) {
    form.negative = !finite && (bits >> 31) != 0;
    return form;
  }
  form.negative = (bits >> 31) != 0;

  LeadingDigits lead = leadingDigits(splitSingle(bits));
  u64 rounded = lead.digits / 10 + (lead.digits % 10 >= 5 ? 1 : 0);
  form.point = lead.point;
  if (rounded == kTen16) {
    rounded /= 10;
    ++form.point;
  }
  assignDigits(form.digits, rounded);
  return form;
}

DecimalForm roundedTo(DecimalForm form, int keep) {
  DigitString& digits = form.digits;
  if (keep >= static_cast<int>(digits.size())) return form;
  bool up = digits[keep] >= '5';
  digits.shrink(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits = "1";
      ++form.point;
    }
  } else if (keep == 0) {
    digits = "0";
    form.point = 0;
    return form;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.shrink(digits.size() - 1);
  return form;
}

}  // namespace torvex
