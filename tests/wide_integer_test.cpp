/*
 * Checks WideInteger by doing each calculation twice, once on it and once on DecimalNumber, and
 * comparing the two. Both start from the same 64-bit number and are changed in place, so each must
 * have gone through equivalent steps before expectSame compares their lengths and bits. Remainders
 * are compared as the divisions return them. The capacity and death tests do without the reference
 * and check the limit itself.
 */
#include "numbers/wide_integer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace torvex {
namespace {

// The reference: a natural number as decimal digits, least significant
// first, worked one digit at a time. Slow but plain, and it shares nothing
// with the limbs of WideInteger.
class DecimalNumber {
 public:
  // The loop body runs once even for 0, which gives the single digit 0 that isZero looks for; an
  // empty vector would never count as zero.
  explicit DecimalNumber(std::uint64_t value) {
    do {
      digits_.push_back(static_cast<std::uint8_t>(value % 10));
      value /= 10;
    } while (value != 0);
  }

  // Schoolbook multiplication from the lowest digit up. 25 x 12: 5 x 12 = 60 leaves 0 and carries
  // 6, then 2 x 12 + 6 = 30 leaves 0 and carries 3, giving 300.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint8_t& digit : digits_) {
      std::uint64_t product = std::uint64_t{digit} * factor + carry;
      digit = static_cast<std::uint8_t>(product % 10);
      carry = product / 10;
    }
    // The last carry can have several digits, so it is appended digit by digit, lowest first. The
    // trim after it matters for a factor of 0, which turns every digit into 0.
    for (; carry != 0; carry /= 10) digits_.push_back(static_cast<std::uint8_t>(carry % 10));
    trim();
  }
  // Long division from the highest digit down: the quotient stays in the object and the remainder
  // is returned. 300 / 7 gives digits 0, 4, 2 and remainder 6, and trim makes that 42.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto digit = digits_.rbegin(); digit != digits_.rend(); ++digit) {
      // The remainder is below the divisor, so part is below 10 x divisor and the quotient always
      // fits one digit. The divisor must not be 0.
      std::uint64_t part = remainder * 10 + *digit;
      *digit = static_cast<std::uint8_t>(part / divisor);
      remainder = part % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }
  // Goes in steps of 2^16 because a factor has only 32 bits; the last step is 2^0 to 2^15. The
  // power must not be negative, as it ends up as a shift count.
  void multiplyByPowerOfTwo(int power) {
    for (; power >= 16; power -= 16) multiply(1u << 16);
    multiply(1u << power);
  }
  void multiplyByPowerOfTen(int power) {
    for (int i = 0; i < power; ++i) multiply(10);
  }
  // Divides by 2^power and tells whether anything was left over.
  bool divideByPowerOfTwo(int power) {
    bool remainder = false;
    for (; power >= 16; power -= 16) remainder |= divide(1u << 16) != 0;
    // The division stands before the ||, so it runs even when a remainder is already known. The
    // other way round it would be skipped and the quotient left too large.
    return divide(1u << power) != 0 || remainder;
  }

  bool isZero() const { return digits_.size() == 1 && digits_[0] == 0; }
  // Counts the halvings of a copy until it is 0: 5, 2, 1, 0 makes 3. Zero has length 0.
  int bitLength() const {
    DecimalNumber rest = *this;
    int length = 0;
    for (; !rest.isZero(); ++length) rest.divide(2);
    return length;
  }
  // Drops the bits below lowest, then collects four 16-bit remainders, the lowest piece first.
  // Bits beyond those 64 are left out, and places above the number's top read as 0.
  std::uint64_t bitsFrom(int lowest) const {
    DecimalNumber rest = *this;
    rest.divideByPowerOfTwo(lowest);
    std::uint64_t bits = 0;
    for (int piece = 0; piece < 4; ++piece) bits |= std::uint64_t{rest.divide(1u << 16)} << (16 * piece);
    return bits;
  }
  // The bits below position are the remainder of dividing by 2^position. For 12, binary 1100, the
  // answer is false at 2 and true at 3.
  bool anyBitBelow(int position) const {
    DecimalNumber rest = *this;
    return rest.divideByPowerOfTwo(position);
  }
  std::string text() const {
    std::string text;
    for (auto digit = digits_.rbegin(); digit != digits_.rend(); ++digit) text += static_cast<char>('0' + *digit);
    return text;
  }

 private:
  // Keeps one digit, so zero is a single 0. bitLength relies on this to end its loop.
  void trim() {
    while (digits_.size() > 1 && digits_.back() == 0) digits_.pop_back();
  }
  std::vector<std::uint8_t> digits_;  // 0 to 9 each
};

// The same value: the same length and the same bits, 64 at a time, up to
// past the capacity.
void expectSame(const WideInteger& value, const DecimalNumber& expected, const std::string& what) {
  // A failed ASSERT leaves only this function; the calling test goes on with its next step.
  ASSERT_EQ(value.bitLength(), expected.bitLength()) << what << " = " << expected.text();
  for (int lowest = 0; lowest <= WideInteger::kCapacityBits; lowest += 64) {
    ASSERT_EQ(value.bitsFrom(lowest), expected.bitsFrom(lowest)) << what << " bits from " << lowest;
  }
}

// With every bit set, these make the largest carries when multiplied together.
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();

TEST(WideIntegerTest, MultipliesAndDividesBack) {
  struct Case {
    std::uint64_t start;
    std::vector<std::uint32_t> factors;  // applied in order, then divided out in reverse
  };
  const Case cases[] = {
      {1, {10, 10, 10}},
      {kMax64, {kMax32, kMax32, kMax32, kMax32, kMax32, kMax32, kMax32, kMax32, kMax32}},  // 352 bits
      {0x100000000, {1u << 31, 1u << 31, 2, 3}},
      {999'999'999'999'999'999, {1'000'000'000, 1'000'000'000, 1'000'000'000, 1'000'000'000,
                                 1'000'000'000, 1'000'000'000, 1'000'000'000, 1'000'000'000,
                                 1'000'000'000, 1'000'000'000}},  // 359 bits
      {0x8000000000000001, {3, 7, 11, 13, 65537, 4'294'967'291, 1}},
      {kMax32, {kMax32, kMax32}},
  };
  for (const Case& c : cases) {
    WideInteger value(c.start);
    DecimalNumber expected(c.start);
    std::string what = std::to_string(c.start);
    for (std::uint32_t factor : c.factors) {
      value.multiplyBy(factor);
      expected.multiply(factor);
      what += " x " + std::to_string(factor);
      expectSame(value, expected, what);
    }
    for (auto factor = c.factors.rbegin(); factor != c.factors.rend(); ++factor) {
      // The value is a product of these factors, so each division has to come out even.
      EXPECT_EQ(value.divideBy(*factor), 0u) << what << " / " << *factor;
    }
    expectSame(value, DecimalNumber(c.start), what + " divided back");
  }
}

TEST(WideIntegerTest, DividesWithRemainders) {
  struct Case {
    std::uint64_t start;
    int shift;  // the dividend is start x 2^shift
    std::uint32_t divisor;
  };
  const Case cases[] = {
      {kMax64, 0, 10},          {kMax64, 0, kMax32},       {kMax64, 300, 7},
      {1, 383, 1'000'000'000},  {1, 383, kMax32},           {0x123456789ABCDEF, 200, 3},
      {5, 0, 7},                {kMax64, 64, 1},            {1, 32, kMax32},
  };
  for (const Case& c : cases) {
    WideInteger value(c.start);
    value.shiftLeft(c.shift);
    DecimalNumber expected(c.start);
    expected.multiplyByPowerOfTwo(c.shift);
    std::string what = std::to_string(c.start) + " << " + std::to_string(c.shift) + " / " + std::to_string(c.divisor);
    // Both calls divide in place and return the remainder, so this compares remainders and the
    // next line quotients. 2^32 / (2^32 - 1), the last case, gives 1 and 1; 5 / 7 gives 0 and 5.
    EXPECT_EQ(value.divideBy(c.divisor), expected.divide(c.divisor)) << what;
    expectSame(value, expected, what);
  }
}

TEST(WideIntegerTest, ShiftsAtLimbEdges) {
  const std::uint64_t starts[] = {1, kMax32, 0x80000000, kMax64, 0x123456789ABCDEF};
  const int shifts[] = {0, 1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 255, 256, 288, 319, 320};
  for (std::uint64_t start : starts) {
    for (int shift : shifts) {
      // The sum is the exact length of the shifted value. A longer one would stop the program, as
      // the death test below expects.
      if (std::bit_width(start) + shift > WideInteger::kCapacityBits) continue;
      WideInteger value(start);
      value.shiftLeft(shift);
      DecimalNumber expected(start);
      expected.multiplyByPowerOfTwo(shift);
      std::string what = std::to_string(start) + " << " + std::to_string(shift);
      expectSame(value, expected, what);
      // The positions surround the lowest set bit. For an odd start that bit is at shift, so
      // anyBitBelow turns true at shift + 1; for 0x80000000 it is at shift + 31 and the turn comes
      // at shift + 32.
      for (int position : {shift - 1, shift, shift + 1, shift + 31, shift + 32, shift + 33, value.bitLength() - 1}) {
        // A shift of 0 gives position -1, which WideInteger does not take.
        if (position < 0) continue;
        EXPECT_EQ(value.bitsFrom(position), expected.bitsFrom(position)) << what << " bits from " << position;
        EXPECT_EQ(value.anyBitBelow(position), expected.anyBitBelow(position)) << what << " below " << position;
      }
    }
  }
}

TEST(WideIntegerTest, PowersOfTen) {
  struct Case {
    std::uint64_t start;
    int power;
  };
  // 10^9 is the largest power of ten that fits 32 bits, so powers 9 and 10 lie on either side of
  // that edge.
  const Case cases[] = {{1, 0}, {1, 9}, {1, 10}, {7, 18}, {kMax64, 19}, {1, 61}, {0xFFFFFF, 61}, {kMax64, 95}};
  for (const Case& c : cases) {
    WideInteger value(c.start);
    value.multiplyByPowerOfTen(c.power);
    DecimalNumber expected(c.start);
    expected.multiplyByPowerOfTen(c.power);
    std::string what = std::to_string(c.start) + " x 10^" + std::to_string(c.power);
    expectSame(value, expected, what);
    // Dividing one power more leaves a remainder; then dividing the rest out
    // gives 0 again.
    EXPECT_FALSE(value.divideByPowerOfTen(c.power)) << what;
    expectSame(value, DecimalNumber(c.start), what + " divided back");
    // Times 2 and times 5 make start x 10, so one division by ten is exact and leaves start. Every
    // start is below 10^20, so the second division leaves 0 and reports a remainder.
    value.shiftLeft(1);
    value.multiplyBy(5);
    EXPECT_EQ(value.divideByPowerOfTen(1), false) << what;
    EXPECT_EQ(value.divideByPowerOfTen(20), true) << what;
  }
}

// The largest values that the conversions build, as they build them, each
// with its bit count from the budget in wide_integer.h.
TEST(WideIntegerTest, CallersExtremes) {
  struct Case {
    const char* what;
    std::uint64_t significand;
    int tenPower;  // multiplied by 10^tenPower first when 0 or more
    int twoPower;  // then shifted by 2^twoPower
    int bits;
    int dividedTenPower;  // then divided by 10^dividedTenPower
  };
  // decimalToSingle shifts a significand to 67 + 4 x (decades) bits before
  // dividing by the power of ten.
  auto decimalShift = [](std::uint64_t significand, int decades) {
    // Adding the significand's own length gives 67 + 4 x decades. For 1 at 45 decades the shift is
    // 246 and the length 247. Since 10 is below 16, dividing by 10^decades still leaves at least
    // 67 bits.
    return 66 + 4 * decades - (std::bit_width(significand) - 1);
  };
  const Case cases[] = {
      {"18-digit decimal input at 10^-63", 999'999'999'999'999'999, 0,
       decimalShift(999'999'999'999'999'999, 63), 319, 63},
      {"19-digit significand at 10^-64", 9'999'999'999'999'999'999u, 0,
       decimalShift(9'999'999'999'999'999'999u, 64), 323, 64},
      {"one-digit decimal input at 10^-45", 1, 0, decimalShift(1, 45), 247, 45},
      {"19-digit significand x 10^19, below 10^39", 9'999'999'999'999'999'999u, 19, 0, 127, 0},
      {"1 x 10^38", 1, 38, 0, 127, 0},
      {"smallest subnormal x 10^61", 1, 61, 0, 203, 0},
      {"24-bit significand x 10^61, past any Single's need", 0xFFFFFF, 61, 0, 227, 0},
      {"largest Single before its division", 0xFFFFFF, 0, 104, 128, 22},
  };
  for (const Case& c : cases) {
    WideInteger value(c.significand);
    DecimalNumber expected(c.significand);
    value.multiplyByPowerOfTen(c.tenPower);
    expected.multiplyByPowerOfTen(c.tenPower);
    value.shiftLeft(c.twoPower);
    expected.multiplyByPowerOfTwo(c.twoPower);
    // Measured before the division, when the value is at its longest.
    EXPECT_EQ(value.bitLength(), c.bits) << c.what;
    expectSame(value, expected, c.what);
    bool remainder = value.divideByPowerOfTen(c.dividedTenPower);
    bool expectedRemainder = false;
    // Dividing by ten step by step leaves something over at some step exactly when the whole
    // division does. 1050 / 10^3 leaves 0, 5 and 0, so the answer is true.
    for (int i = 0; i < c.dividedTenPower; ++i) expectedRemainder |= expected.divide(10) != 0;
    EXPECT_EQ(remainder, expectedRemainder) << c.what;
    expectSame(value, expected, std::string(c.what) + " divided");
  }
}

TEST(WideIntegerTest, FillsItsCapacity) {
  WideInteger value(1);
  value.shiftLeft(WideInteger::kCapacityBits - 1);
  EXPECT_EQ(value.bitLength(), WideInteger::kCapacityBits);
  EXPECT_EQ(value.bitsFrom(WideInteger::kCapacityBits - 64), std::uint64_t{1} << 63);
  // The only set bit is at kCapacityBits - 1, so it is below the capacity but not below its own
  // place.
  EXPECT_TRUE(value.anyBitBelow(WideInteger::kCapacityBits));
  EXPECT_FALSE(value.anyBitBelow(WideInteger::kCapacityBits - 1));
  // Halving and doubling reaches the top bit again by multiplication, which must accept a product
  // that just fits.
  EXPECT_EQ(value.divideBy(2), 0u);
  value.multiplyBy(2);
  EXPECT_EQ(value.bitLength(), WideInteger::kCapacityBits);
}

#ifndef TORVEX_TESTS_EMULATED
// A carry or a bit past the capacity, and an argument that an operation does
// not take, stop the program instead of leaving a truncated value.
TEST(WideIntegerDeathTest, StopsInsteadOfTruncating) {
  // Makes a new value with the top bit set for each check, so that one more doubling is already
  // too much.
  auto full = [] {
    WideInteger value(1);
    value.shiftLeft(WideInteger::kCapacityBits - 1);
    return value;
  };
  EXPECT_DEATH(full().multiplyBy(2), "");
  EXPECT_DEATH(full().shiftLeft(1), "");
  EXPECT_DEATH(full().multiplyByPowerOfTen(1), "");
  // 64 bits shifted by kCapacityBits - 63 need exactly one bit more than there is.
  EXPECT_DEATH(WideInteger(kMax64).shiftLeft(WideInteger::kCapacityBits - 63), "");
  EXPECT_DEATH(WideInteger(kMax64).multiplyByPowerOfTen(100), "");
  EXPECT_DEATH(WideInteger(1).divideBy(0), "");
  EXPECT_DEATH(WideInteger(1).shiftLeft(-1), "");
  EXPECT_DEATH(WideInteger(1).multiplyByPowerOfTen(-1), "");
  EXPECT_DEATH(WideInteger(1).divideByPowerOfTen(-1), "");
  EXPECT_DEATH(WideInteger(1).bitsFrom(-1), "");
  EXPECT_DEATH(WideInteger(1).anyBitBelow(-1), "");
}
#endif

}  // namespace
}  // namespace torvex
