// The quick path of the extended operations on their significands, against
// the same operations computed in binary128 (binary128_rounding.h): equal to
// the bit wherever the quick path takes the operands, and leaving out what it
// must. Built wherever the platform has binary128, whichever backend.
#if TORVEX_TEST_BINARY128_ROUNDING

#include "loop/binary128_significand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>

#if TORVEX_SIGNIFICAND_PATHS

namespace torvex::binary128 {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// The extended value (-1)^negative significand 2^(exponent - 63), normal.
// An exponent below the normal range is taken as the lowest normal one.
Quad extended(bool negative, int exponent, std::uint64_t significand) {
  if (exponent < -16382) exponent = -16382;
  QuadBits bits;
  bits.high = std::uint64_t{negative} << 63 | std::uint64_t(exponent + 16383) << 48 |
              (significand >> 15 & 0xFFFF'FFFF'FFFF);
  bits.low = significand << 49;
  return quadOf(bits);
}

// Whether the binary128 operations are sure of their rounding: their exact
// remainder of a half-way result, a multiple of about 2^-224 of the operands'
// size, falls below binary128's smallest subnormal for values near 2^-16270
// (there they round ties to even whatever the exact value), so the
// comparisons keep to values above 2^-15983.
bool referenceSure(std::initializer_list<Quad> values) {
  for (Quad q : values)
    if ((bitsOf(q).high >> 48 & 0x7FFF) < 400) return false;
  return true;
}

bool sameBits(Quad a, Quad b) {
  QuadBits x = bitsOf(a), y = bitsOf(b);
  return x.high == y.high && x.low == y.low;
}

// Significands that reach the cases of rounding: few bits set at either end
// (exact results, ties, carries into the exponent), all ones, and random.
std::uint64_t randomSignificand(std::mt19937_64& random) {
  switch (random() % 6) {
    case 0: return kTop | (random() & 0xF);
    case 1: return kTop | (random() & 0xF) << 59;
    case 2: return ~std::uint64_t{0} - (random() & 0xF);
    case 3: return kTop | std::uint64_t{1} << (random() % 63);
    default: return kTop | random();
  }
}

// Exponents of every kind: near 0 and near each other, far apart, near the
// ends of the normal range, where the results leave it.
int randomExponent(std::mt19937_64& random) {
  switch (random() % 5) {
    case 0: return static_cast<int>(random() % 9) - 4;
    case 1: return static_cast<int>(random() % 300) - 150;
    case 2: return 16383 - static_cast<int>(random() % 4);
    case 3: return -16382 + static_cast<int>(random() % 4);
    default: return static_cast<int>(random() % 32765) - 16382;
  }
}

// Every quick result against the binary128 one, over pairs where the second
// operand is often near the first (cancellation, equal exponents) or the
// same; and the share of operands the quick path takes.
TEST(Binary128SignificandTest, EqualsTheBinary128OperationsBitForBit) {
  std::mt19937_64 random(20270104);
  struct Operation {
    const char* name;
    bool (*quick)(Quad, Quad, Quad&);
    Quad (*reference)(Quad, Quad);
    int taken = 0;
  };
  Operation operations[] = {
      {"sum", significandSum, roundedSum},
      {"product", significandProduct, roundedProduct},
      {"quotient", significandQuotient, roundedQuotient},
  };
  constexpr int kPairs = 400000;
  for (int i = 0; i < kPairs; ++i) {
    bool negative = random() & 1;
    int exponent = randomExponent(random);
    std::uint64_t significand = randomSignificand(random);
    Quad a = extended(negative, exponent, significand);
    Quad b;
    switch (random() % 4) {
      case 0: b = extended(!negative, exponent - static_cast<int>(random() % 3),
                           significand - (random() & 0xFF)); break;
      case 1: b = extended(random() & 1, exponent - static_cast<int>(random() % 140),
                           randomSignificand(random)); break;
      case 2: b = a; break;
      default: b = extended(random() & 1, randomExponent(random), randomSignificand(random));
    }
    for (Operation& operation : operations) {
      Quad quick;
      if (!operation.quick(a, b, quick)) continue;
      ++operation.taken;
      Quad expected = operation.reference(a, b);
      if (!referenceSure({a, b, expected})) continue;
      ASSERT_TRUE(sameBits(quick, expected))
          << operation.name << " " << i << " " << std::hex << bitsOf(a).high << ":" << bitsOf(a).low
          << " " << bitsOf(b).high << ":" << bitsOf(b).low << " -> " << bitsOf(quick).high << ":"
          << bitsOf(quick).low << " not " << bitsOf(expected).high << ":" << bitsOf(expected).low;
    }
  }
  for (const Operation& operation : operations)
    EXPECT_GT(operation.taken, kPairs / 2) << operation.name;
}

TEST(Binary128SignificandTest, RootsSinglesAndWideningEqualBinary128) {
  std::mt19937_64 random(4);
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    Quad x = extended(false, randomExponent(random), randomSignificand(random));
    Quad root;
    if (significandSquareRoot(x, root) && referenceSure({x})) {
      ++taken;
      ASSERT_TRUE(sameBits(root, roundedSquareRoot(x)))
          << i << " " << std::hex << bitsOf(x).high << ":" << bitsOf(x).low << " -> "
          << bitsOf(root).high << ":" << bitsOf(root).low;
    }
    // Singles: exponents about the normal range of a Single and past it.
    [[maybe_unused]] Quad y =
        extended(random() & 1, static_cast<int>(random() % 270) - 140, randomSignificand(random));
    float single;
    // The reference is the compiler's own rounding of a binary128 value to a
    // Single, which mingw-w64's build gets wrong under Wine (0xc052ffff...:
    // -(2^84 - 2^20) comes out toward zero, 0xE97FFFFF, not 0xE9800000).
    // torvex.exe computes in x87 and never takes this path.
#if !defined(_WIN32)
    if (narrowedToSingle(y, single)) {
      float expected = static_cast<float>(y);
      std::uint32_t quickBits, expectedBits;
      std::memcpy(&quickBits, &single, sizeof single);
      std::memcpy(&expectedBits, &expected, sizeof expected);
      ASSERT_EQ(quickBits, expectedBits) << i << " " << std::hex << bitsOf(y).high << ":" << bitsOf(y).low;
    }
#endif
    std::uint32_t singleBits = static_cast<std::uint32_t>(random());
    std::memcpy(&single, &singleBits, sizeof single);
    Quad widened;
    if (widenedSingle(single, widened)) {
      ASSERT_TRUE(sameBits(widened, static_cast<Quad>(single))) << i;
    }
  }
  EXPECT_GT(taken, 150000);
}

// What the quick path leaves out: zeros, subnormals, infinities and
// not-a-numbers as operands; exact zeros, and results past the largest
// normal binade or below the smallest (there the subnormal quantum rounds).
TEST(Binary128SignificandTest, LeavesOutWhatBinary128Decides) {
  const Quad one = 1, smallestNormal = extended(false, -16382, kTop);
  const Quad largest = extended(false, 16383, ~std::uint64_t{0});
  Quad out;
  struct Case {
    const char* what;
    bool taken;
  };
  Quad infinity = largest * 2, notANumber = infinity - infinity;
  float singleOut;
  const Case cases[] = {
      {"a zero operand", significandSum(one, Quad(0), out)},
      {"a subnormal operand", significandProduct(smallestNormal / 4, one, out)},
      {"an infinite operand", significandQuotient(one, infinity, out)},
      {"a not-a-number", significandSum(notANumber, one, out)},
      {"x - x", significandSum(one, -one, out)},
      {"a product past the largest", significandProduct(largest, Quad(2), out)},
      {"a product in the largest binade", significandProduct(largest, Quad(0.75), out)},
      {"a quotient below the smallest normal", significandQuotient(smallestNormal, Quad(1.5), out)},
      {"the root of a negative value", significandSquareRoot(-one, out)},
      {"the root of a subnormal", significandSquareRoot(smallestNormal / 4, out)},
      {"a Single subnormal", narrowedToSingle(Quad(0x1p-127), singleOut)},
      {"a Single past the largest", narrowedToSingle(Quad(0x1.ffffffp127), singleOut)},
      {"a subnormal Single widened", widenedSingle(0x1p-140f, out)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.taken) << c.what;
  EXPECT_TRUE(significandQuotient(smallestNormal * 2, Quad(1.5), out));
  EXPECT_TRUE(narrowedToSingle(Quad(0x1.fffffep127), singleOut));
  EXPECT_EQ(singleOut, 0x1.fffffep127f);
}

}  // namespace
}  // namespace torvex::binary128

#endif
#endif
