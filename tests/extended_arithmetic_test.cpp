#include "loop/extended_arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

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

TEST(ExtendedArithmeticTest, FaultsOfEachOperation) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    const char* message;
  };
  const Extended tiny = 0x1p-16000L;
  const Case cases[] = {
      {"1 / 0", [] { divide(1, 0, kHere); }, "Division by zero"},
      {"-1 / -0", [] { divide(-1, -0.0L, kHere); }, "Division by zero"},
      {"0 / 0", [] { divide(0, 0, kHere); }, "Overflow"},
      {"-0 / 0", [] { divide(-0.0L, 0, kHere); }, "Overflow"},
      {"tiny / 1", [=] { divide(tiny, 1, kHere); }, ""},
      {"ln 0", [] { naturalLog(0, kHere); }, "Illegal function call"},
      {"ln -0", [] { naturalLog(-0.0L, kHere); }, "Illegal function call"},
      {"ln -1", [] { naturalLog(-1, kHere); }, "Illegal function call"},
      {"log10 0", [] { commonLog(0, kHere); }, "Illegal function call"},
      {"ln of a tiny number", [=] { naturalLog(tiny, kHere); }, ""},
      {"sqrt -0", [] { squareRoot(-0.0L, kHere); }, ""},
      {"sqrt of a tiny negative", [=] { squareRoot(-tiny, kHere); }, "Illegal function call"},
      {"(-1) squared", [] { squared(-1, kHere); }, "Illegal function call"},
      {"(-0) squared", [] { squared(-0.0L, kHere); }, ""},
      {"store NaN", [] { store(NAN, kHere); }, "Overflow"},
      {"store infinity", [] { store(INFINITY, kHere); }, "Overflow"},
      {"store -1E39", [] { store(-1e39L, kHere); }, "Overflow"},
      {"store 1E-46", [] { store(1e-46L, kHere); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.operation), c.message) << c.what;
}

TEST(ExtendedArithmeticTest, StoreRoundsOnceToNearestAtTheTopOfTheRange) {
  const Extended max = FLT_MAX;
  const Extended halfUlp = 0x1p103L;  // FLT_MAX is (2 - 2^-23) 2^127
  EXPECT_EQ(store(max + halfUlp * 0.999L, kHere), FLT_MAX);
  EXPECT_EQ(store(-(max + halfUlp * 0.999L), kHere), -FLT_MAX);
  // Exactly half way: ties to even would give 2^128.
  EXPECT_EQ(failureOf([&] { store(max + halfUlp, kHere); }), "Overflow");
  EXPECT_EQ(failureOf([&] { store(-(max + halfUlp), kHere); }), "Overflow");
}

TEST(ExtendedArithmeticTest, StoreGivesSubnormalsFromTheSmallestUpAndPositiveZeroBelow) {
  struct Case {
    Extended value;
    float stored;
  };
  const Case cases[] = {
      {0x1p-149L, 0x1p-149f},  // the smallest subnormal itself
      {0x1.0000000000000002p-149L, 0x1p-149f},
      {0x1.fffffffffffffffep-150L, 0},  // the nearest below it
      {0x1.7fffp-149L, 0x1p-149f},
      {0x1.8p-149L, 0x1p-148f},  // ties go to even: up from 1 ...
      {0x2.8p-149L, 0x1p-148f},  // ... and down from 3
      {0x1.0001p-150L, 0},        // nearer 2^-149 than 0, but below it
      {0x1p-150L, 0},
      {0x1p-200L, 0},
      {-0x1.0001p-150L, 0},       // the sign dropped: +0
      {-0x1.fffffffffffffffep-150L, 0},
      {-0x1p-149L, -0x1p-149f},   // a negative subnormal keeps its sign
      {-0x1.8p-149L, -0x1p-148f},
      {-0.0L, 0},                 // never -0
      {0x1.fffffcp-127L, 0x1.fffffcp-127f},  // the largest subnormal
      {-0x1.fffffcp-127L, -0x1.fffffcp-127f},
  };
  for (const Case& c : cases) {
    float stored = store(c.value, kHere);
    EXPECT_EQ(stored, c.stored) << static_cast<double>(c.value);
    EXPECT_EQ(std::signbit(stored), std::signbit(c.stored)) << static_cast<double>(c.value);
  }
}

TEST(ExtendedArithmeticTest, SquaredGoesThroughTheLogarithm) {
  EXPECT_EQ(squared(0, kHere), 0);
  EXPECT_FALSE(std::signbit(squared(-0.0L, kHere)));
  EXPECT_EQ(squared(2, kHere), 4);
  EXPECT_EQ(squared(0.5L, kHere), 0.25L);
  // Not exact in general, but within an extended unit or two.
  Extended x = 14.2f;
  EXPECT_NEAR(static_cast<double>(squared(x, kHere) / (x * x) - 1), 0, 0x1p-61);
}

TEST(ExtendedArithmeticTest, CommonLogarithm) {
  EXPECT_EQ(commonLog(1, kHere), 0);
  EXPECT_FALSE(std::signbit(commonLog(1, kHere)));
  EXPECT_EQ(commonLog(10, kHere), 1);
  EXPECT_NEAR(static_cast<double>(commonLog(100, kHere)), 2, 1e-18);
}

}  // namespace
}  // namespace torvex
