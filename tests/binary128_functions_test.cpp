// The double-double logarithms and power of two of the binary128 arithmetic
// against MPFR's correctly rounded ones.
#if TORVEX_ARITHMETIC_BINARY128

#include "loop/binary128_functions.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace torvex::binary128 {
namespace {

// An extended value from its 64-bit significand (top bit set) and exponent.
Quad extendedValue(std::uint64_t significand, int exponent, bool negative = false) {
  QuadBits bits{(negative ? std::uint64_t{1} << 63 : 0) |
                    static_cast<std::uint64_t>(exponent + 16383) << 48 |
                    (significand >> 15 & 0xFFFF'FFFF'FFFF),
                significand << 49};
  return quadOf(bits);
}

// q 2^n, exactly when the result is a binary128 value, in steps of 2^1000.
Quad timesPowerOfTwo(Quad q, long n) {
  for (; n > 1000; n -= 1000) q *= 0x1p1000;
  for (; n < -1000; n += 1000) q *= 0x1p-1000;
  return q * static_cast<Quad>(std::ldexp(1.0, static_cast<int>(n)));
}

// MPFR's log2, ln or exp2 of an extended value (subnormals too), rounded to
// 64 bits in the extended range with its subnormals, as a Quad.
Quad correctlyRounded(Quad x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
  QuadBits bits = bitsOf(x);
  long field = static_cast<long>(bits.high >> 48 & 0x7FFF);
  long exponent = field - 16383 - 63;
  std::uint64_t fraction = (bits.high & 0xFFFF'FFFF'FFFF) << 15 | bits.low >> 49;
  std::uint64_t significand = std::uint64_t{1} << 63 | fraction;
  if (field == 0) {  // subnormal
    significand = fraction;
    exponent = -16445;
  }
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_t in, out;
  mpfr_inits2(64, in, out, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ui(in, static_cast<unsigned long>(significand >> 32), MPFR_RNDN);
  mpfr_mul_2ui(in, in, 32, MPFR_RNDN);
  mpfr_add_ui(in, in, static_cast<unsigned long>(significand & 0xFFFF'FFFF), MPFR_RNDN);
  mpfr_mul_2si(in, in, exponent, MPFR_RNDN);
  if (bits.high >> 63) mpfr_neg(in, in, MPFR_RNDN);
  mpfr_set_emin(-16444);  // the extended range and its subnormals
  mpfr_set_emax(16384);
  mpfr_subnormalize(out, f(out, in, MPFR_RNDN), MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  Quad result;
  if (mpfr_zero_p(out) || !mpfr_number_p(out)) {
    result = static_cast<Quad>(mpfr_get_d(out, MPFR_RNDN));
  } else {
    // The 64-bit result, exactly, as a sum of two doubles times a power of 2.
    long scale = mpfr_get_exp(out);
    mpfr_mul_2si(out, out, -scale, MPFR_RNDN);
    double hi = mpfr_get_d(out, MPFR_RNDN);
    mpfr_sub_d(out, out, hi, MPFR_RNDN);
    double lo = mpfr_get_d(out, MPFR_RNDN);
    result = timesPowerOfTwo(static_cast<Quad>(hi) + static_cast<Quad>(lo), scale);
  }
  mpfr_clears(in, out, static_cast<mpfr_ptr>(nullptr));
  return result;
}

// The products by the processor's fused multiply-add where it has one, and
// by the split of the factors: each way must give the same results.
constexpr Products kBothWays[] = {Products::kQuickest, Products::kSplit};

// Equal, or both not a number.
bool same(Quad a, Quad b) { return a == b || (a != a && b != b); }

std::uint64_t state = 12345;
std::uint64_t next() {
  state = state * 6364136223846793005u + 1442695040888963407u;
  return state;
}

TEST(Binary128FunctionsTest, CorrectlyRoundedToSixtyFourBits) {
  std::vector<Quad> values;
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t significand = next() | std::uint64_t{1} << 63;
    int exponent = static_cast<int>(next() >> 40) % 400 - 200;
    if (i % 4 == 0) exponent = static_cast<int>(next() >> 40) % 32000 - 16000;
    values.push_back(extendedValue(significand, exponent));
  }
  // Around 1, where the logarithm is small, and the powers of two.
  for (std::uint64_t k = 0; k < 2000; ++k) {
    values.push_back(extendedValue((std::uint64_t{1} << 63) + k * k * k, 0));
    values.push_back(extendedValue(~std::uint64_t{0} - k * k * k, -1));
  }
  for (int e = -16382; e <= 16383; e += 97) values.push_back(extendedValue(std::uint64_t{1} << 63, e));
  int wrong = 0;
  for (Quad x : values) {
    for (bool natural : {false, true}) {
      Quad exact = correctlyRounded(x, natural ? mpfr_log : mpfr_log2);
      for (Products products : kBothWays) {
        Quad ours = natural ? extendedLnOf(x, products) : extendedLog2Of(x, products);
        if (ours == exact) continue;
        if (++wrong <= 5)
          ADD_FAILURE() << (natural ? "ln" : "log2") << " of the extended value with bits "
                        << std::hex << bitsOf(x).high << " " << bitsOf(x).low;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << 4 * values.size();
}

TEST(Binary128FunctionsTest, PowerOfTwoCorrectlyRoundedToSixtyFourBits) {
  std::vector<Quad> values;
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t significand = next() | std::uint64_t{1} << 63;
    int exponent = static_cast<int>(next() >> 40) % 80 - 66;  // |y| from 2^-66 to 2^14
    values.push_back(extendedValue(significand, exponent, next() & 1));
  }
  // Integers and halves, and the ends of the range taken here.
  for (int k = -16000; k <= 16000; k += 61) {
    values.push_back(k);
    values.push_back(Quad(k) + Quad(0.5));
  }
  int wrong = 0;
  for (Quad y : values) {
    if (!(y > -16000 && y < 16000)) continue;
    Quad exact = correctlyRounded(y, mpfr_exp2);
    for (Products products : kBothWays) {
      if (extendedExp2Of(y, products) == exact) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << "exp2 of the extended value with bits " << std::hex << bitsOf(y).high
                      << " " << bitsOf(y).low;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << 2 * values.size();
}

// The slow path on its own, on values of every kind: it rounds what the
// double-double path cannot, so each of its results must be right too.
TEST(Binary128FunctionsTest, SlowPathCorrectlyRoundedToSixtyFourBits) {
  int wrong = 0, count = 0;
  auto check = [&](const char* name, Quad x, Quad ours, Quad exact) {
    ++count;
    if (same(ours, exact)) return;
    if (++wrong <= 5)
      ADD_FAILURE() << name << " of the extended value with bits " << std::hex << bitsOf(x).high
                    << " " << bitsOf(x).low;
  };
  for (int i = 0; i < 600; ++i) {
    std::uint64_t significand = next() | std::uint64_t{1} << 63;
    int exponent = static_cast<int>(next() >> 40) % 32000 - 16000;
    if (i % 3 == 0) exponent = static_cast<int>(next() >> 40) % 8 - 4;
    if (i % 5 == 0) exponent = -16383 - static_cast<int>(next() >> 40) % 60;  // subnormal
    Quad x = exponent < -16382 ? extendedValue(significand, -16382) *
                                     timesPowerOfTwo(1, exponent + 16382)
                               : extendedValue(significand, exponent);
    check("slow log2", x, slowLog2Of(x), correctlyRounded(x, mpfr_log2));
    check("slow ln", x, slowLnOf(x), correctlyRounded(x, mpfr_log));
    int yExponent = static_cast<int>(next() >> 40) % 78 - 64;  // |y| from 2^-64 to 2^14
    Quad y = extendedValue(significand, yExponent, next() & 1);
    if (y > -16446 && y < 16384 && y != static_cast<Quad>(static_cast<long>(y)))
      check("slow exp2", y, slowExp2Of(y), correctlyRounded(y, mpfr_exp2));
  }
  EXPECT_EQ(wrong, 0) << "of " << count;
}

// Values whose result lies so close to a point half way between two
// extended values that the double-double path cannot round it for sure:
// exp2 of a y near 2^-33, 64-bit roundings of log2 of such points, so that
// the power lies within 2^-99 of its size of one; logarithms found by a
// search with MPFR, each within 2^-91 to 2^-94 of one (half of them closer
// than the double-double path can tell). Then the ends of the
// range and the values that have no logarithm.
TEST(Binary128FunctionsTest, HardCasesAndEnds) {
  enum Function { kLog2, kLn, kExp2 };
  struct Case {
    Function function;
    std::uint64_t significand;
    int exponent;
    bool negative;
  };
  const Case cases[] = {
      {kExp2, 0xd21b'91dc'09c4'e8e2, -35, false},
      {kExp2, 0xd21b'91dc'202e'4020, -36, true},
      {kExp2, 0xb8aa'3aff'575b'faa8, -33, false},
      {kExp2, 0xb8aa'3aff'9c9b'd0b8, -34, true},
      {kExp2, 0xb8aa'3b28'4718'97ff, -32, false},
      {kLog2, 0x81be'b8fa'92bf'762c, -100, false},
      {kLog2, 0x9bfc'f34f'e00d'db24, 179, false},
      {kLog2, 0xb699'2226'2d6e'1b07, -142, false},
      {kLn, 0x9fd1'351a'5c86'4424, 61, false},
      {kLn, 0xd2b9'f7c4'f8f3'6eab, -61, false},
      {kLn, 0x9c82'9c29'29f9'43ad, 186, false},
      // 2^y near the ends: the largest finite powers, subnormal ones, half
      // the smallest subnormal and a little above it.
      {kExp2, 0xFFFF'FFFF'FFFF'FFFF, 13, false},
      {kExp2, 0xFFFE'0000'0000'0000, 13, false},
      {kExp2, 0x8000'0000'0000'0000, 14, false},
      {kExp2, 0xFA01'0000'0000'0000, 13, true},
      {kExp2, 0x7FFC'0000'0000'0001, 14, true},
      {kExp2, 0x8020'0000'0000'0000, 14, true},
      {kExp2, 0x8020'1234'5678'9ABC, 14, true},
      {kExp2, 0x807A'0000'0000'0000, 14, true},
      {kExp2, 0x807B'0000'0000'0000, 14, true},
      {kExp2, 0x807B'FFFF'FFFF'FFFF, 14, true},
      {kExp2, 0x807C'0000'0000'0000, 14, true},
      {kExp2, 0x807C'0000'0000'0001, 14, true},
      {kExp2, 0x8000'0000'0000'0000, -70, true},
      {kExp2, 0x8000'0000'0000'0000, -66, true},
      {kExp2, 0xB000'0000'0000'0000, -65, true},
      {kExp2, 0xB000'0000'0000'0000, -65, false},
      // Logarithms of subnormals, of the largest value, of 1 and around it.
      {kLog2, 0x8000'0000'0000'0000, -16445, false},
      {kLn, 0xC000'0000'0000'1234, -16420, false},
      {kLog2, 0xFFFF'FFFF'FFFF'FFFF, 16383, false},
      {kLn, 0xFFFF'FFFF'FFFF'FFFF, 16383, false},
      {kLog2, 0x8000'0000'0000'0000, 0, false},
      {kLn, 0x8000'0000'0000'0000, 0, false},
      {kLog2, 0x8000'0000'0000'0001, 0, false},
      {kLog2, 0xFFFF'FFFF'FFFF'FFFF, -1, false},
      // No logarithm: negative values.
      {kLog2, 0x8000'0000'0000'0000, 0, true},
      {kLn, 0xC000'0000'0000'0000, 100, true},
  };
  int wrong = 0;
  for (const Case& c : cases) {
    Quad x = c.exponent < -16382
                 ? extendedValue(c.significand, -16382, c.negative) *
                       timesPowerOfTwo(1, c.exponent + 16382)
                 : extendedValue(c.significand, c.exponent, c.negative);
    Quad exact = correctlyRounded(x, c.function == kLog2  ? mpfr_log2
                                     : c.function == kLn ? mpfr_log
                                                         : mpfr_exp2);
    for (Products products : kBothWays) {
      Quad ours = c.function == kLog2  ? extendedLog2Of(x, products)
                  : c.function == kLn ? extendedLnOf(x, products)
                                      : extendedExp2Of(x, products);
      if (same(ours, exact)) continue;
      ++wrong;
      ADD_FAILURE() << "function " << c.function << " of " << std::hex << c.significand
                    << std::dec << " 2^" << c.exponent << (c.negative ? " negative" : "")
                    << (products == Products::kSplit ? ", split products" : "");
    }
  }
  EXPECT_EQ(wrong, 0);
  // Zeros, infinities and not a number.
  const Quad infinity = timesPowerOfTwo(1, 16383) * 2;
  const Quad notANumber = infinity - infinity;
  struct Special {
    Quad x;
    Quad log, exp2;
  };
  const Special specials[] = {
      {0, -infinity, 1},
      {-Quad(0), -infinity, 1},
      {infinity, infinity, infinity},
      {-infinity, notANumber, 0},
      {notANumber, notANumber, notANumber},
  };
  for (const Special& special : specials) {
    EXPECT_TRUE(same(extendedLog2Of(special.x), special.log)) << static_cast<double>(special.x);
    EXPECT_TRUE(same(extendedLnOf(special.x), special.log)) << static_cast<double>(special.x);
    EXPECT_TRUE(same(extendedExp2Of(special.x), special.exp2)) << static_cast<double>(special.x);
  }
}

}  // namespace
}  // namespace torvex::binary128

#endif
