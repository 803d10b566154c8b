#include "loop/extended_arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#if defined(TORVEX_ARITHMETIC_X87)
#include "loop/x87_precision.h"
#endif

namespace torvex {
namespace {

constexpr FailureLocation kHere{0x1234, 0xABCD};

// The message of the failure that `operation` ends with, or "" if none.
std::string failureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.location, kHere);
    return failure.message;
  }
  return "";
}

// 2^exponent, exactly, for any exponent of the extended range.
Extended power2(int exponent) {
  Extended x = 1;
  const Extended step = exponent < 0 ? Extended(0x1p-1000) : Extended(0x1p+1000);
  int left = exponent;
  for (; left <= -1000 || left >= 1000; left += left < 0 ? 1000 : -1000) x = x * step;
  return x * Extended(std::ldexp(1.0, left));
}

// a + b, both doubles, exact when the sum fits in 64 bits.
Extended sum(double a, double b) { return Extended(a) + Extended(b); }

TEST(ExtendedArithmeticTest, FaultsOfEachOperation) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    const char* message;
  };
  const Extended tiny = power2(-16000);
  const Extended nan = Extended(NAN);
  const Case cases[] = {
      {"1 / 0", [] { divide(1, 0, kHere); }, "Division by zero"},
      {"-1 / -0", [] { divide(-1, -0.0, kHere); }, "Division by zero"},
      {"0 / 0", [] { divide(0, 0, kHere); }, "Overflow"},
      {"-0 / 0", [] { divide(-0.0, 0, kHere); }, "Overflow"},
      {"NaN / 0", [=] { divide(nan, 0, kHere); }, "Overflow"},
      {"tiny / 1", [=] { divide(tiny, 1, kHere); }, ""},
      {"2^16000 / tiny, past the extended range", [=] { divide(power2(16000), tiny, kHere); },
       "Overflow"},
      {"ln 0", [] { naturalLog(0, kHere); }, "Illegal function call"},
      {"ln -0", [] { naturalLog(-0.0, kHere); }, "Illegal function call"},
      {"ln -1", [] { naturalLog(-1, kHere); }, "Illegal function call"},
      {"ln NaN", [=] { naturalLog(nan, kHere); }, "Illegal function call"},
      {"log10 0", [] { commonLog(0, kHere); }, "Illegal function call"},
      {"ln of a tiny number", [=] { naturalLog(tiny, kHere); }, ""},
      {"sqrt -0", [] { squareRoot(-0.0, kHere); }, ""},
      {"sqrt of a tiny negative", [=] { squareRoot(0 - tiny, kHere); }, "Illegal function call"},
      {"(-1) squared", [] { squared(-1, kHere); }, "Illegal function call"},
      {"(-0) squared", [] { squared(-0.0, kHere); }, ""},
      {"(2^8191) squared", [] { squared(power2(8191), kHere); }, ""},
      {"(2^8192) squared, past the extended range", [] { squared(power2(8192), kHere); },
       "Overflow"},
      {"(2^-8300) squared, below it", [] { squared(power2(-8300), kHere); }, ""},
      {"store NaN", [=] { store(nan, kHere); }, "Overflow"},
      {"store infinity", [] { store(INFINITY, kHere); }, "Overflow"},
      {"store -1E39", [] { store(-1e39, kHere); }, "Overflow"},
      {"store 1E-46", [] { store(1e-46, kHere); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.operation), c.message) << c.what;
}

TEST(ExtendedArithmeticTest, StoreRoundsOnceToNearestAtTheTopOfTheRange) {
  const Extended max = FLT_MAX;
  const Extended halfUlp = 0x1p103;  // FLT_MAX is (2 - 2^-23) 2^127
  const Extended justBelow = max + (halfUlp - power2(64));  // the extended value below
  EXPECT_EQ(store(justBelow, kHere), FLT_MAX);
  EXPECT_EQ(store(0 - justBelow, kHere), -FLT_MAX);
  // Exactly half way: ties to even would give 2^128.
  EXPECT_EQ(failureOf([&] { store(max + halfUlp, kHere); }), "Overflow");
  EXPECT_EQ(failureOf([&] { store(0 - (max + halfUlp), kHere); }), "Overflow");
}

TEST(ExtendedArithmeticTest, StoreGivesSubnormalsFromTheSmallestUpAndPositiveZeroBelow) {
  struct Case {
    Extended value;
    float stored;
  };
  const Case cases[] = {
      {0x1p-149, 0x1p-149f},  // the smallest subnormal itself
      {sum(0x1p-149, 0x1p-212), 0x1p-149f},
      {sum(0x1p-149, -0x1p-213), 0},  // the nearest below it
      {0x1.7fffp-149, 0x1p-149f},
      {0x1.8p-149, 0x1p-148f},  // ties go to even: up from 1 ...
      {0x2.8p-149, 0x1p-148f},  // ... and down from 3
      {0x1.0001p-150, 0},       // nearer 2^-149 than 0, but below it
      {0x1p-150, 0},
      {0x1p-200, 0},
      {-0x1.0001p-150, 0},  // the sign dropped: +0
      {sum(-0x1p-149, 0x1p-213), 0},
      {-0x1p-149, -0x1p-149f},  // a negative subnormal keeps its sign
      {-0x1.8p-149, -0x1p-148f},
      {-0.0, 0},  // never -0
      {0x1.fffffcp-127, 0x1.fffffcp-127f},  // the largest subnormal
      {-0x1.fffffcp-127, -0x1.fffffcp-127f},
      {sum(0x1.fffffep-127, -0x1p-190), 0x1.fffffcp-127f},  // below half way to 2^-126
      {0x1.fffffep-127, 0x1p-126f},  // half way: ties to even, the smallest normal
  };
  for (const Case& c : cases) {
    float stored = store(c.value, kHere);
    EXPECT_EQ(stored, c.stored) << static_cast<double>(c.value);
    EXPECT_EQ(std::signbit(stored), std::signbit(c.stored)) << static_cast<double>(c.value);
  }
}

TEST(ExtendedArithmeticTest, SquaredGoesThroughTheLogarithm) {
  EXPECT_TRUE(squared(0, kHere) == 0);
  EXPECT_FALSE(signBit(squared(-0.0, kHere)));
  EXPECT_TRUE(squared(2, kHere) == 4);
  EXPECT_TRUE(squared(0.5, kHere) == 0.25);
  EXPECT_TRUE(squared(power2(-8000), kHere) == power2(-16000));
  // Not exact in general, but within an extended unit or two.
  Extended x = 14.2f;
  EXPECT_NEAR(static_cast<double>(squared(x, kHere) / (x * x) - 1), 0, 0x1p-61);
}

TEST(ExtendedArithmeticTest, CommonLogarithm) {
  EXPECT_TRUE(commonLog(1, kHere) == 0);
  EXPECT_FALSE(signBit(commonLog(1, kHere)));
  EXPECT_TRUE(commonLog(10, kHere) == 1);
  EXPECT_TRUE(ln10 == naturalLog(10, kHere));
  EXPECT_NEAR(static_cast<double>(commonLog(100, kHere)), 2, 1e-18);
}

// Results whose exact value lies just beside a point half way between two
// extended values, so close that a binary128 result would lie exactly on it:
// each must still be the nearest extended value.
TEST(ExtendedArithmeticTest, EachOperationRoundsOnceToTheNearestExtendedValue) {
  const Extended one = 1;
  const Extended ulp = 0x1p-63;  // of 1
  const Extended below1 = 1 - Extended(0x1p-64);  // the largest extended value below 1
  struct Case {
    const char* what;
    Extended result, nearest;
  };
  const Case cases[] = {
      {"1 + (2^-64 + 2^-127): just above half way, up", one + sum(0x1p-64, 0x1p-127), one + ulp},
      {"1 + 2^-64: half way, to even", one + Extended(0x1p-64), one},
      {"(1 + 2^-62)(1 - 2^-64): just below half way, down", (one + 2 * ulp) * below1, one + ulp},
      {"1 / (1 - 2^-64): just above half way, up", one / below1, one + ulp},
      {"-1 / (1 - 2^-64)", Extended(-1) / below1, 0 - (one + ulp)},
      {"sqrt(1 + 3 2^-63): just below half way, down", extendedSqrt(one + 3 * ulp), one + ulp},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.result == c.nearest) << c.what;
}

TEST(ExtendedArithmeticTest, TheExtendedRangeAndItsSubnormals) {
  const Extended smallest = power2(-16445);
  struct Case {
    const char* what;
    Extended result, expected;
  };
  const Case cases[] = {
      {"2^-16382 (1 + 2^-63) / 2: the last bit goes, ties to even",
       (power2(-16382) * sum(1, 0x1p-63)) / 2, power2(-16383)},
      {"2^-16400 (1 + 2^-44): kept to 2^-16445", power2(-16400) * sum(1, 0x1p-44),
       power2(-16400) + power2(-16444)},
      {"2^-16400 (1 + 2^-46): half the quantum, ties to even", power2(-16400) * sum(1, 0x1p-46),
       power2(-16400)},
      {"the smallest subnormal, halved: ties to even, 0", smallest / 2, 0},
      {"three quarters of it: up to it", smallest * 0.75, smallest},
      {"2^-16382 (2 - 2^-62) / 2: the largest subnormal", (power2(-16382) * sum(2, -0x1p-62)) / 2,
       power2(-16382) - smallest},
      {"2^-16382 (2 - 2^-63) / 2: half way, up into the normal range",
       (power2(-16382) * sum(2, -0x1p-63)) / 2, power2(-16382)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.result == c.expected) << c.what;
  EXPECT_FALSE(isFinite(power2(16383) * 2));
  EXPECT_TRUE(isFinite(power2(16383) * sum(2, -0x1p-62)));
}

#if defined(TORVEX_ARITHMETIC_X87)
// The x87's ln is the processor's own (fyl2x, fyl2xp1 near 1); it must give
// the C library's logl bit for bit (glibc's, and mingw-w64's under Wine):
// near 1 on either side, across the edges of the near-1 branch, over the
// whole range with its subnormals, and at the special values.
TEST(ExtendedArithmeticTest, TheX87NaturalLogarithmIsTheCLibrarysBitForBit) {
  useFullX87Precision();
  std::mt19937_64 random(22);
  auto differ = [](Extended x) {
    const Extended ours = extendedLn(x);
    const Extended library = logl(x);
    if (std::isnan(library)) return !std::isnan(ours);
    return std::memcmp(&ours, &library, 10) != 0;
  };
  auto significand = [&random] { return static_cast<Extended>(random() | 1ull << 63) * 0x1p-63L; };
  int differing = 0;
  Extended first = 0;
  auto check = [&](Extended x) {
    if (differ(x) && differing++ == 0) first = x;
  };
  for (int i = 0; i < 20000; ++i) {
    const int exponent = static_cast<int>(random() % 32766) - 16383 - 62;
    check(ldexpl(significand(), exponent));                                  // the whole range
    check(ldexpl(significand(), static_cast<int>(random() % 16) - 8));        // [2^-8, 2^8)
    const Extended near = ldexpl(significand(), -static_cast<int>(random() % 64) - 1);
    check(1 + near);
    check(1 - near / 2);
    check(0.70L + significand() * 0.02L);  // around 1 - 0.29
    check(1.28L + significand() * 0.02L);  // around 1 + 0.29
  }
  const Extended specials[] = {0, -0.0L, 1, -1, 2, 0.5L, 0.71L, 1.29L, nextafterl(1, 0), nextafterl(1, 2),
                               LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, -LDBL_TRUE_MIN, HUGE_VALL, -HUGE_VALL,
                               std::numeric_limits<Extended>::quiet_NaN()};
  for (Extended x : specials) check(x);
  EXPECT_EQ(differing, 0) << "the first at " << static_cast<double>(first);
}
#endif

}  // namespace
}  // namespace torvex
