/*
 * Checks the loop computation bit by bit against the reference evaluation, and also against
 * hand-worked values, limits and arithmetic faults. The shared data file supplies the loops that
 * must complete and those that must end in a RunTimeFailure; inputSets adds two more to the first
 * group. Where exact agreement matters, results are compared as bit patterns, and full results go
 * field by field through kFields. Other tests use tolerances or signs, which check the formulas
 * without relying on the reference.
 */
#include "loop/loop_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/program_end.h"
#include "loop_cases.h"
#include "loop_reference.h"

namespace torvex {
namespace {

using loop_cases::Field;
using loop_cases::kFields;

// Comparing patterns tells +0 from -0, which are equal as floats, and lets a NaN match an
// identical NaN.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

void expectBitIdentical(const LoopResults& actual, const LoopResults& expected) {
  // EXPECT_EQ carries on after a mismatch, so one run lists every field that differs, and the
  // first one listed is the earliest step to go wrong.
  for (const Field& field : kFields) {
    EXPECT_EQ(bits(actual.*field.member), bits(expected.*field.member))
        << field.name << ": " << actual.*field.member << " against "
        << expected.*field.member;
  }
}

// The loops of tests/data/loop_cases.txt, and two extra losses that only
// binary writes exactly: 0.8 and 1.5 x 2^-149 ohms.
const std::vector<LoopInputs>& inputSets() {
  static const std::vector<LoopInputs> sets = [] {
    // This is a copy, so the two additions stay out of the shared cases.
    std::vector<LoopInputs> sets = loop_cases::loopCases().loops;
    // The input is in milliohms and the chain divides it by 1000, so 800 x 2^-149 becomes 0.8 x
    // 2^-149 ohms.
    sets.push_back({14.2f, 3, 0.75f, 800 * 0x1p-149f, 100});
    sets.push_back({14.2f, 3, 0.75f, 1500 * 0x1p-149f, 100});
    return sets;
  }();
  return sets;
}

TEST(LoopModelTest, EveryStepMatchesAnIndependentExtendedEvaluation) {
  for (const LoopInputs& in : inputSets()) {
    SCOPED_TRACE(testing::Message() << "F=" << in.frequencyMHz << " D=" << in.loopDiameterFeet
                                    << " d=" << in.conductorDiameterInches
                                    << " Ra=" << in.extraLossMilliohms << " P=" << in.powerWatts);
    expectBitIdentical(computeLoop(in), reference::computeLoop(in));
  }
}

// The hint and the geometry have entry points of their own, which must store the same Singles as
// the full chain for the same inputs.
TEST(LoopModelTest, HintAndGeometryAloneMatchTheReference) {
  for (const LoopInputs& in : inputSets()) {
    LoopResults expected = reference::computeLoop(in);
    TenthWavelength hint = tenthWavelengthDiameter(in.frequencyMHz);
    EXPECT_EQ(bits(hint.tenthWavelengthFeet), bits(expected.tenthWavelengthFeet));
    EXPECT_EQ(bits(hint.tenthWavelengthDiameterFeet), bits(expected.tenthWavelengthDiameterFeet));
    LoopGeometry g = loopGeometry(in.frequencyMHz, in.loopDiameterFeet);
    EXPECT_EQ(bits(g.radiusFeet), bits(expected.radiusFeet));
    EXPECT_EQ(bits(g.areaSquareFeet), bits(expected.areaSquareFeet));
    EXPECT_EQ(bits(g.conductorLengthFeet), bits(expected.conductorLengthFeet));
    EXPECT_EQ(bits(g.circumferencePercent), bits(expected.circumferencePercent));
  }
}

// A fault in the middle of the chain leaves nothing behind (no stale
// floating-point state): the next loop still matches the reference.
TEST(LoopModelTest, AFaultLeavesTheNextLoopUnchanged) {
  for (const LoopInputs& in : inputSets()) {
    // The area (about 7.9E-61) and the conductor loss (about 3.1E-48) both fall below 2^-149 and
    // are stored as 0. Both resistances are then 0, and the efficiency becomes 0 / 0.
    EXPECT_THROW(computeLoop({1, 1e-30f, 1e15f, 0, 100}), RunTimeFailure);
    expectBitIdentical(computeLoop(in), reference::computeLoop(in));
  }
}

TEST(LoopModelTest, TenthWavelengthHint) {
  struct Case {
    float frequencyMHz, tenthWavelengthFeet, diameterFeet, tolerance;
  };
  const Case cases[] = {
      {14.2f, 6.9155f, 2.2013f, 5e-4f},  // 98.2 / 14.2 and that over pi
      {1, 98.2f, 31.258f, 5e-3f},
      {300, 0.32733f, 0.10419f, 5e-5f},
  };
  for (const Case& c : cases) {
    TenthWavelength hint = tenthWavelengthDiameter(c.frequencyMHz);
    EXPECT_NEAR(hint.tenthWavelengthFeet, c.tenthWavelengthFeet, c.tolerance) << c.frequencyMHz;
    EXPECT_NEAR(hint.tenthWavelengthDiameterFeet, c.diameterFeet, c.tolerance) << c.frequencyMHz;
  }
}

TEST(LoopModelTest, CircumferenceAroundTheLargestAcceptedDiameter) {
  // The limit is 982 / (pi F) feet: 22.013 ft at 14.2 MHz, 1.0419 ft at 300.
  struct Case {
    float frequencyMHz, loopDiameterFeet;
    bool withinOneWavelength;
  };
  const Case cases[] = {
      {14.2f, 22, true},   {14.2f, 22.01f, true},  {14.2f, 22.02f, false},
      {14.2f, 23, false},  {300, 1.04f, true},     {300, 1.045f, false},
      {1, 312.5f, true},   {1, 312.6f, false},
  };
  for (const Case& c : cases) {
    LoopGeometry g = loopGeometry(c.frequencyMHz, c.loopDiameterFeet);
    EXPECT_EQ(withinOneWavelength(c.frequencyMHz, c.loopDiameterFeet), c.withinOneWavelength)
        << c.frequencyMHz << " MHz, " << c.loopDiameterFeet << " ft: " << g.circumferencePercent;
  }
  // 22 pi x 14.2 x 100 / 982 = 99.942, just under the limit of 100 percent.
  EXPECT_NEAR(loopGeometry(14.2f, 22).circumferencePercent, 99.942f, 1e-3f);
}

TEST(LoopModelTest, EfficiencyOfOneGivesPositiveZeroDecibels) {
  // The radiation resistance is near 198 ohms and the conductor loss near 6E-8, a ratio far below
  // half a Single step at 1, so the efficiency rounds to exactly 1.
  LoopResults r = computeLoop({300, 1.04f, 1e6f, 0, 100});
  EXPECT_EQ(r.efficiency, 1.0f);
  EXPECT_EQ(r.lossRatio, 1.0f);
  EXPECT_EQ(bits(r.lossRatioLog10), 0u);
  // Subtracting a zero logarithm from 0 gives +0, while negating it would give -0.
  EXPECT_EQ(bits(r.lossDecibels), 0u) << "must be +0, not -0";
}

TEST(LoopModelTest, StoredMagnitudeBelowTheSmallestSubnormalIsPositiveZero) {
  // 0.8 x 2^-149 lies nearer 2^-149 than 0, but below it.
  EXPECT_EQ(bits(computeLoop({14.2f, 3, 0.75f, 800 * 0x1p-149f, 100}).extraLossOhms), 0u);
  // 1.5 x 2^-149 lies half way: the tie goes to the even 2 x 2^-149.
  EXPECT_EQ(computeLoop({14.2f, 3, 0.75f, 1500 * 0x1p-149f, 100}).extraLossOhms, 0x1p-148f);
}

TEST(LoopModelTest, ExtraLossIsAddedBeforeTheSingleRounding) {
  LoopResults none = computeLoop({14.2f, 3, 0.06f, 0, 100});
  EXPECT_EQ(none.extraLossOhms, 0.0f);
  EXPECT_EQ(none.lossResistanceOhms, 0x1.2dd9fep-1f);  // the conductor loss alone
  // The unrounded conductor loss must lie slightly below its stored Single. The true sum then
  // falls just under the half way point 0x1.96ecffp+0 and rounds down, which shows that the loss
  // was not rounded before the addition.
  LoopResults withExtra = computeLoop({14.2f, 3, 0.06f, 1000, 100});
  EXPECT_EQ(withExtra.extraLossOhms, 1.0f);
  // 0x1.2dd9fep-1 + 1 lies half way; rounding the conductor loss first and
  // then adding 1 would give 0x1.96edp+0.
  EXPECT_EQ(withExtra.lossResistanceOhms, 0x1.96ecfep+0f);
}

TEST(LoopModelTest, VeryThickConductorGivesNegativeInductance) {
  LoopResults r = computeLoop({14.2f, 3, 100, 0, 100});
  // The inductance per foot is 7.353 x 1.9E-8 x the logarithm, less 1.21334E-7, so it turns
  // negative below about 0.8685. Here the shape ratio is about 2.88 and its logarithm about 0.46.
  EXPECT_LT(r.shapeRatioLog10, 0.8685f);
  EXPECT_LT(r.inductanceHenries, 0);
  EXPECT_LT(r.inductanceMicrohenries, 0);
  EXPECT_LT(r.reactanceOhms, 0);
  EXPECT_LT(r.tuningCapacitancePicofarads, 0);
  EXPECT_LT(r.qualityFactor, 0);
  EXPECT_LT(r.bandwidthKilohertz, 0);
  // The voltage is the root of power x reactance x quality factor, and the two negative factors
  // make a positive product.
  EXPECT_GT(r.capacitorVolts, 0);
}

TEST(LoopModelTest, ValuesOfA14MHzLoop) {
  // Worked by hand for F = 14.2, D = 3 ft, d = 0.75 in, P = 100 W.
  LoopResults r = computeLoop({14.2f, 3, 0.75f, 0, 100});
  EXPECT_NEAR(r.conductorLengthFeet, 9.42478f, 1e-4f);
  EXPECT_NEAR(r.areaSquareFeet, 7.06858f, 1e-4f);
  EXPECT_NEAR(r.circumferencePercent, 13.6284f, 1e-3f);
  EXPECT_NEAR(r.radiationResistanceMilliohms, 68.665f, 1e-2f);  // 3.38E-8 (14.2^2 A)^2
  EXPECT_NEAR(r.lossResistanceMilliohms, 47.164f, 1e-2f);  // 9.96E-4 sqrt(14.2) S / 0.75
  // 68.665 / (68.665 + 47.164) = 0.59281, and -10 log10(1 / 0.59281) gives the decibels below.
  EXPECT_NEAR(r.efficiencyPercent, 59.281f, 1e-2f);
  EXPECT_NEAR(r.lossDecibels, -2.2708f, 1e-3f);
  EXPECT_NEAR(r.circumferenceDegrees, 49.063f, 1e-2f);
}

using loop_cases::FaultCase;

TEST(LoopModelTest, ArithmeticFaultsEndTheRunWhereTheyHappen) {
  for (const FaultCase& c : loop_cases::loopCases().faults) {
    SCOPED_TRACE(c.what);
    try {
      computeLoop(c.in);
      // This records the failure without leaving the test, so the check of the stored zero below
      // still runs.
      ADD_FAILURE() << "no failure";
    } catch (const RunTimeFailure& failure) {
      EXPECT_EQ(failure.message, c.message);
      EXPECT_EQ(failure.location, c.location);
    }
    // A null member means the case names no stored zero. The reference runs on past the fault, so
    // its value can still be read.
    if (c.storedAsZero) {
      EXPECT_EQ(bits(reference::computeLoop(c.in).*c.storedAsZero), 0u);
    }
  }
}

// Geometry that cannot be stored is simply not within one wavelength: the
// answer comes back without a failure.
TEST(LoopModelTest, UnrepresentableGeometryIsNotWithinOneWavelength) {
  // The first diameter still has an area that fits a Single and is merely too large. The others
  // overflow, which must come back as false here and not as a RunTimeFailure.
  const float diameters[] = {2e19f, 1e20f, 3e38f, std::numeric_limits<float>::infinity()};
  for (float diameter : diameters) {
    EXPECT_FALSE(withinOneWavelength(1, diameter)) << diameter;
    EXPECT_FALSE(withinOneWavelength(300, diameter)) << diameter;
  }
}

TEST(LoopModelTest, LoopGeometryOverflowsOnlyPastTheLargestArea) {
  // The largest Single is about 3.4E38. A diameter of 2e19 gives an area of about 3.1E38, which
  // fits, while 1e20 gives about 7.9E39.
  EXPECT_NO_THROW(loopGeometry(1, 2e19f));
  try {
    loopGeometry(1, 1e20f);
    ADD_FAILURE() << "no failure";
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.message, "Overflow");
    EXPECT_EQ(failure.location, (FailureLocation{0x1000, 0x0368}));
  }
}

}  // namespace
}  // namespace torvex
