// The rounding of binary128 values to the extended format, on its own: it is
// built wherever the platform has binary128, whichever backend is chosen.
#if TORVEX_TEST_BINARY128_ROUNDING

#include "loop/binary128_rounding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace torvex::binary128 {
namespace {

constexpr std::uint64_t kOne = 0x3FFF'0000'0000'0000;  // 1.0, the high half
// The sign bit alone: joined to a high half it negates the value, and by itself it is -0.
constexpr std::uint64_t kNegative = 0x8000'0000'0000'0000;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
// The exponent field is all ones. With a zero fraction this is infinity; a fraction bit set in
// either half makes it a not-a-number.
constexpr std::uint64_t kInfinity = 0x7FFF'0000'0000'0000;

// Binary128 carries 113 significant bits and the extended format 64, so rounding clears the low 49
// bits. kExtendedUnit is the last bit kept and kHalfWay is half of it.
TEST(Binary128RoundingTest, ToNearestTiesToEvenCarryingIntoTheExponent) {
  struct Case {
    const char* what;
    QuadBits in;
    // Where the exact value lies from `in`, for an `in` that was itself rounded: +1 above, -1
    // below, 0 for neither. Above and below follow the number line, not the magnitude, so +1 on a
    // negative value points toward zero.
    int side;
    QuadBits out;
  };
  // In units of the last kept bit, a tie at 0.5 goes to 0 and a tie at 1.5 goes to 2, both even.
  // Adding a unit to the raw bits may carry from the low half through the high fraction into the
  // exponent field: 0x7FFE with a full fraction becomes 0x7FFF with none, which is infinity, and a
  // full subnormal becomes exponent field 1.
  const Case cases[] = {
      {"an extended value stays", {kOne, 5 * kExtendedUnit}, 0, {kOne, 5 * kExtendedUnit}},
      {"below half way: down", {kOne, kHalfWay - 1}, 0, {kOne, 0}},
      {"above half way: up", {kOne, kHalfWay + 1}, 0, {kOne, kExtendedUnit}},
      {"half way from even: stays even", {kOne, kHalfWay}, 0, {kOne, 0}},
      {"half way from odd: up to even", {kOne, kExtendedUnit + kHalfWay}, 0,
       {kOne, 2 * kExtendedUnit}},
      {"half way, the exact value above: up", {kOne, kHalfWay}, +1, {kOne, kExtendedUnit}},
      {"half way, the exact value below: down", {kOne, kExtendedUnit + kHalfWay}, -1,
       {kOne, kExtendedUnit}},
      {"negative, half way, the exact value above: toward zero",
       {kNegative | kOne, kExtendedUnit + kHalfWay}, +1, {kNegative | kOne, kExtendedUnit}},
      {"negative, half way, the exact value below: away from zero",
       {kNegative | kOne, kHalfWay}, -1, {kNegative | kOne, kExtendedUnit}},
      {"the side does not matter off half way", {kOne, kHalfWay + 1}, -1, {kOne, kExtendedUnit}},
      {"a carry through the significand into the exponent: 2 - 2^-113 to 2",
       {kOne | 0xFFFF'FFFF'FFFF, kAllOnes}, 0, {0x4000'0000'0000'0000, 0}},
      {"past the largest extended value: infinity", {0x7FFE'FFFF'FFFF'FFFF, kAllOnes}, 0,
       {kInfinity, 0}},
      {"the largest extended value stays", {0x7FFE'FFFF'FFFF'FFFF, kAllOnes - kDroppedMask}, 0,
       {0x7FFE'FFFF'FFFF'FFFF, kAllOnes - kDroppedMask}},
      {"subnormal: to the extended quantum 2^-16445", {0, kHalfWay + 1}, 0, {0, kExtendedUnit}},
      {"subnormal, half a quantum: to zero", {0, kHalfWay}, 0, {0, 0}},
      {"negative subnormal, half a quantum: to -0", {kNegative, kHalfWay}, 0, {kNegative, 0}},
      {"the largest subnormal up to the smallest normal 2^-16382",
       {0x0000'FFFF'FFFF'FFFF, kAllOnes}, 0, {0x0001'0000'0000'0000, 0}},
      {"infinity stays", {kInfinity, 0}, 0, {kInfinity, 0}},
      {"not-a-number stays", {kInfinity, 1}, 0, {kInfinity, 1}},
  };
  for (const Case& c : cases) {
    QuadBits out = bitsOf(roundToExtended(quadOf(c.in), c.side));
    // Compared as bits, because == would take -0 for 0 and would never accept a not-a-number.
    EXPECT_EQ(out.high, c.out.high) << c.what;
    EXPECT_EQ(out.low, c.out.low) << c.what;
  }
}

TEST(Binary128RoundingTest, HalfWayIsOnlyTheExactMiddle) {
  EXPECT_TRUE(halfWay(quadOf({kOne, kHalfWay})));
  EXPECT_TRUE(halfWay(quadOf({kNegative | kOne, kExtendedUnit + kHalfWay})));
  EXPECT_FALSE(halfWay(quadOf({kOne, kHalfWay + 1})));
  EXPECT_FALSE(halfWay(quadOf({kOne, 0})));
  // The dropped bits are the same as in the first check, so the exponent field has to be looked at
  // too.
  EXPECT_FALSE(halfWay(quadOf({kInfinity, kHalfWay})));  // a not-a-number
}

TEST(Binary128RoundingTest, TheBitsAreThoseOfTheValue) {
  EXPECT_TRUE(quadOf({kOne, 0}) == 1);
  // The exponent field 0x4000 less the bias 16383 is 1, and the top fraction bit adds a half: 1.5
  // times 2 is 3. In the same way 0x3FBF is 16319, which gives the exponent -64.
  EXPECT_TRUE(quadOf({kNegative | 0x4000'8000'0000'0000, 0}) == -3);
  EXPECT_TRUE(quadOf({0x3FBF'0000'0000'0000, 0}) == 0x1p-64);
}

// The comparisons from the bits against binary128's own, on every pair of
// values of each kind: zeros of both signs, subnormals, neighbours in the
// low and the high half, the ends, infinities and not-a-numbers.
TEST(Binary128RoundingTest, ComparisonsFromTheBitsAreBinary128s) {
  // {kOne, kAllOnes} and {kOne + 1, 0} are adjacent values whose low halves order the opposite
  // way, so the high half must decide first. Among the negative values larger bits mean a smaller
  // number, and the two zeros must be equal although their bits differ.
  const QuadBits kinds[] = {
      {0, 0}, {kNegative, 0}, {0, 1}, {kNegative, 1}, {0, kAllOnes}, {0x0001'0000'0000'0000, 0},
      {kOne, 0}, {kOne, 1}, {kOne, kAllOnes}, {kOne + 1, 0}, {kOne + 1, 1},
      {kNegative | kOne, 0}, {kNegative | kOne, 1}, {kNegative | (kOne + 1), 0},
      {0x7FFE'FFFF'FFFF'FFFF, kAllOnes}, {kNegative | 0x7FFE'FFFF'FFFF'FFFF, kAllOnes},
      {kInfinity, 0}, {kNegative | kInfinity, 0}, {kInfinity, 1}, {kInfinity | 1, 0},
      {kNegative | kInfinity | 0x8000'0000'0000, 0},
  };
  // Each pair is met in both orders, and each value also meets itself, where a not-a-number must
  // still not be equal.
  for (QuadBits a : kinds) {
    for (QuadBits b : kinds) {
      Quad x = quadOf(a), y = quadOf(b);
      SCOPED_TRACE(testing::Message() << std::hex << a.high << " " << a.low << " against "
                                      << b.high << " " << b.low);
      // An int is always zero, negative or positive, so one of the three predicates would accept
      // whatever order it was given. With a not-a-number all three answers must be false, which no
      // order passed to the predicate could produce.
      EXPECT_EQ(compared(x, y, [](int order) { return order == 0; }), x == y);
      EXPECT_EQ(compared(x, y, [](int order) { return order < 0; }), x < y);
      EXPECT_EQ(compared(x, y, [](int order) { return order > 0; }), x > y);
    }
  }
}

}  // namespace
}  // namespace torvex::binary128

#endif
