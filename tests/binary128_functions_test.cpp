// The double-double logarithms and power of two of the binary128 arithmetic
// against MPFR's correctly rounded ones.
#if TORVEX_ARITHMETIC_BINARY128

#include "loop/binary128_functions.h"

#include <gtest/gtest.h>
#include <mpfr.h>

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

// MPFR's log2, ln or exp2 of an extended value, rounded to 64 bits, as a Quad.
Quad correctlyRounded(Quad x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
  QuadBits bits = bitsOf(x);
  std::uint64_t significand = std::uint64_t{1} << 63 | (bits.high & 0xFFFF'FFFF'FFFF) << 15 |
                              bits.low >> 49;
  long exponent = static_cast<long>(bits.high >> 48 & 0x7FFF) - 16383 - 63;
  mpfr_t in, out;
  mpfr_inits2(64, in, out, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ui(in, static_cast<unsigned long>(significand >> 32), MPFR_RNDN);
  mpfr_mul_2ui(in, in, 32, MPFR_RNDN);
  mpfr_add_ui(in, in, static_cast<unsigned long>(significand & 0xFFFF'FFFF), MPFR_RNDN);
  mpfr_mul_2si(in, in, exponent, MPFR_RNDN);
  if (bits.high >> 63) mpfr_neg(in, in, MPFR_RNDN);
  f(out, in, MPFR_RNDN);
  if (mpfr_zero_p(out)) {
    mpfr_clears(in, out, static_cast<mpfr_ptr>(nullptr));
    return 0;
  }
  // The 64-bit result, exactly, as a sum of two doubles times a power of 2.
  long scale = mpfr_get_exp(out);
  mpfr_mul_2si(out, out, -scale, MPFR_RNDN);
  double hi = mpfr_get_d(out, MPFR_RNDN);
  mpfr_sub_d(out, out, hi, MPFR_RNDN);
  double lo = mpfr_get_d(out, MPFR_RNDN);
  mpfr_clears(in, out, static_cast<mpfr_ptr>(nullptr));
  QuadBits result = bitsOf(static_cast<Quad>(hi) + static_cast<Quad>(lo));
  result.high += static_cast<std::uint64_t>(scale) << 48;
  return quadOf(result);
}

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
      Quad ours = natural ? extendedLnOf(x) : extendedLog2Of(x);
      if (ours == correctlyRounded(x, natural ? mpfr_log : mpfr_log2)) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << (natural ? "ln" : "log2") << " of the extended value with bits "
                      << std::hex << bitsOf(x).high << " " << bitsOf(x).low;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << 2 * values.size();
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
    if (extendedExp2Of(y) == correctlyRounded(y, mpfr_exp2)) continue;
    if (++wrong <= 5)
      ADD_FAILURE() << "exp2 of the extended value with bits " << std::hex << bitsOf(y).high
                    << " " << bitsOf(y).low;
  }
  EXPECT_EQ(wrong, 0) << "of " << values.size();
}

}  // namespace
}  // namespace torvex::binary128

#endif
