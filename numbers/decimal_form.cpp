#include "numbers/decimal_form.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace torvex {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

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

// Three 64-bit limbs, least significant first.
using Wide = std::array<u64, 3>;

// 5^0 .. 5^63; 5^63 needs 147 bits.
constexpr std::array<Wide, 64> makePowersOfFive() {
  std::array<Wide, 64> powers{};
  Wide p{1, 0, 0};
  for (Wide& entry : powers) {
    entry = p;
    u64 carry = 0;
    for (u64& limb : p) {
      u128 t = static_cast<u128>(limb) * 5 + carry;
      limb = static_cast<u64>(t);
      carry = static_cast<u64>(t >> 64);
    }
  }
  return powers;
}
constexpr std::array<Wide, 64> kPowersOfFive = makePowersOfFive();

Wide times(const Wide& a, std::uint32_t factor) {
  Wide product{};
  u64 carry = 0;
  for (int i = 0; i < 3; ++i) {
    u128 t = static_cast<u128>(a[i]) * factor + carry;
    product[i] = static_cast<u64>(t);
    carry = static_cast<u64>(t >> 64);
  }
  return product;
}

// The low 64 bits of `a` shifted right by `shift` (1 to 191) bits.
u64 shiftedRight(const Wide& a, int shift) {
  int word = shift / 64;
  int bit = shift % 64;
  u64 low = a[word] >> bit;
  if (bit != 0 && word + 1 < 3) low |= a[word + 1] << (64 - bit);
  return low;
}

constexpr u64 kTen16 = 10'000'000'000'000'000ULL;
constexpr u64 kTen17 = 100'000'000'000'000'000ULL;

// floor(log10(2^binaryPower)) for the binary powers of a Single.
int floorLog10OfPowerOfTwo(int binaryPower) { return (binaryPower * 78913) >> 18; }

// floor(value x 10^scale).
u64 scaledDown(BinaryValue v, int scale) {
  if (scale >= 0) {
    Wide product = times(kPowersOfFive[scale], v.significand);
    int shift = v.exponent + scale;  // value x 10^scale = product x 2^shift
    if (shift >= 0) return product[0] << shift;
    return shiftedRight(product, -shift);
  }
  // Large values: exponent exceeds -scale, so the quotient needs no fraction.
  int drop = -scale;
  u128 numerator = static_cast<u128>(v.significand) << (v.exponent - drop);
  return static_cast<u64>(numerator / kPowersOfFive[drop][0]);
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
  char text[16];
  writeEightDigits(text, static_cast<std::uint32_t>(value / 100'000'000));
  writeEightDigits(text + 8, static_cast<std::uint32_t>(value % 100'000'000));
  int count = 16;
  while (text[count - 1] == '0') --count;
  digits.assign(std::string_view(text, count));
}

}  // namespace

DecimalForm decimalForm(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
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
