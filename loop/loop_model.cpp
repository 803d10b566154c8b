/*
 * Computes a loop's figures as a fixed chain of steps. computeLoop runs them in order:
 * tenth-wavelength hint, geometry, resistances, inductance, tuning, the last three both reading
 * and filling one LoopResults. The first step to fault ends the run, so the order also settles
 * which fault is reported. withinOneWavelength runs the same geometry steps but turns a fault into
 * false.
 */
#include "loop/loop_model.h"

#include "loop/model_failure_locations.h"
#include "loop/extended_arithmetic.h"

// Every step widens its Single operands to the extended format, evaluates its
// right-hand side strictly left to right with the grouping written here, and
// rounds once when it stores the result. A later step reads the stored Single.

namespace torvex {

namespace {

namespace at = failureAt;

// A Single operand or constant, widened exactly.
inline Extended ext(float value) { return Extended(value); }

// Pi with a Single's 24 bits only; a more exact pi would change the results.
const Extended kPi = ext(3.1415927f);
// These are used as doubles, not rounded to a Single first.
const Extended kMega = 1E6;
const Extended kMicro = 1E-6;
// 1E12 = 2^12 * 5^12, and 5^12 = 244140625 needs 28 bits, more than a Single has.
const Extended kTera = 1E12;
const Extended kVoltsPerInch = 75000.0;
// A wavelength in feet times the frequency in MHz.
const Extended kWavelengthFeetTimesMegahertz = 982;

// Steps 7 to 16: the resistances, the efficiency and the loss in dB.
void resistanceSteps(const LoopInputs& in, LoopResults& r) {
  const float F = in.frequencyMHz;
  r.extraLossOhms = store(ext(in.extraLossMilliohms) / 1000, at::kExtraLossOhmsStore);
  // Kept in the extended format, not stored. squared goes through log2 and exp2, so a plain
  // product could differ in the last bits.
  Extended fSquaredArea =
      squared(ext(F), at::kRadiationResistanceOhmsFrequencyPower) * ext(r.areaSquareFeet);
  // With 10 MHz and 100 square feet: (10^2 * 100)^2 * 3.38E-8 = 3.38 ohms.
  r.radiationResistanceOhms =
      store(squared(fSquaredArea, at::kRadiationResistanceOhmsPower) * ext(3.38E-8f),
            at::kRadiationResistanceOhmsStore);
  r.radiationResistanceMilliohms =
      store(ext(r.radiationResistanceOhms) * 1000, at::kRadiationResistanceMilliohmsStore);

  Extended conductorLoss = squareRoot(ext(F), at::kLossResistanceOhmsSquareRoot) *
                           ext(9.96E-4f) * ext(r.conductorLengthFeet);
  r.lossResistanceOhms =
      store(divide(conductorLoss, ext(in.conductorDiameterInches), at::kLossResistanceOhmsDivision) +
                ext(r.extraLossOhms),
            at::kLossResistanceOhmsStore);
  r.lossResistanceMilliohms =
      store(ext(r.lossResistanceOhms) * 1000, at::kLossResistanceMilliohmsStore);

  // Two zero resistances give 0 / 0, which divide reports as "Overflow".
  r.efficiency = store(divide(ext(r.radiationResistanceOhms),
                              ext(r.radiationResistanceOhms) + ext(r.lossResistanceOhms),
                              at::kEfficiencyDivision),
                       at::kEfficiencyStore);
  r.efficiencyPercent = store(ext(r.efficiency) * 100, at::kEfficiencyPercentStore);
  // An efficiency stored as 0 ends the run here with "Division by zero". Otherwise 50 percent
  // gives 2, then log10 0.30103 and -3.0103 dB.
  r.lossRatio = store(divide(100, ext(r.efficiencyPercent), at::kLossRatioDivision),
                      at::kLossRatioStore);
  r.lossRatioLog10 =
      store(commonLog(ext(r.lossRatio), at::kLossRatioLog10Log), at::kLossRatioLog10Store);
  // Subtracting from 0 keeps a lossless result at +0, where a negation would give -0.
  r.lossDecibels = store((0 - ext(r.lossRatioLog10)) * 10, at::kLossDecibelsStore);
}

// Steps 17 to 23: the inductance, the reactance and the tuning capacitance.
void inductanceSteps(const LoopInputs& in, LoopResults& r) {
  const float F = in.frequencyMHz;
  const Extended S = ext(r.conductorLengthFeet);
  // For a diameter of 1 inch and a length of 10 feet: 96 / pi * 10 = 305.6, whose log10 is 2.485.
  r.shapeRatio =
      store(divide(96, ext(in.conductorDiameterInches) * kPi, at::kShapeRatioDivision) * S,
            at::kShapeRatioStore);
  r.shapeRatioLog10 =
      store(commonLog(ext(r.shapeRatio), at::kShapeRatioLog10Log), at::kShapeRatioLog10Store);
  // The bracket is henries per foot and changes sign at a shape ratio near 7.4. A ratio of 305.6
  // gives 2.26E-7, times 10 feet 2.26E-6 H.
  r.inductanceHenries = store(
      (ext(7.353f) * ext(r.shapeRatioLog10) * ext(1.9E-8f) + ext(-1.21334E-7f)) * S,
      at::kInductanceHenriesStore);
  r.inductanceMicrohenries =
      store(ext(r.inductanceHenries) * kMega, at::kInductanceMicrohenriesStore);
  // kMega turns MHz into Hz: at 10 MHz, 2.26E-6 H gives about 142 ohms.
  r.reactanceOhms =
      store(2 * kPi * ext(F) * ext(r.inductanceHenries) * kMega, at::kReactanceOhmsStore);
  // 1 / (2 pi f X) with f in MHz, so kMicro stands in place of 1. 10 MHz and 142 ohms give about
  // 1.12E-10 F, or 112 pF.
  r.tuningCapacitanceFarads =
      store(divide(kMicro, 2 * kPi * ext(F) * ext(r.reactanceOhms),
                   at::kTuningCapacitanceFaradsDivision),
            at::kTuningCapacitanceFaradsStore);
  r.tuningCapacitancePicofarads =
      store(ext(r.tuningCapacitanceFarads) * kTera, at::kTuningCapacitancePicofaradsStore);
}

// Steps 24 to 31: quality factor, bandwidth, capacitor voltage and spacing.
void tuningSteps(const LoopInputs& in, LoopResults& r) {
  const float F = in.frequencyMHz;
  // The factor 2 doubles the total resistance: 142 ohms over 2 * 1 ohm gives 71.
  r.qualityFactor = store(
      divide(ext(r.reactanceOhms),
             (ext(r.radiationResistanceOhms) + ext(r.lossResistanceOhms)) * 2,
             at::kQualityFactorDivision),
      at::kQualityFactorStore);
  // 10 MHz over a quality factor of 71 is about 141000 Hz.
  r.bandwidthHertz =
      store(divide(ext(F), ext(r.qualityFactor), at::kBandwidthHertzDivision) * kMega,
            at::kBandwidthHertzStore);
  r.bandwidthKilohertz = store(ext(r.bandwidthHertz) / 1000, at::kBandwidthKilohertzStore);
  r.distributedCapacitancePicofarads =
      store(ext(0.82f) * ext(r.conductorLengthFeet), at::kDistributedCapacitancePicofaradsStore);
  // A negative product ends the run as "Illegal function call". 100 W, 142 ohms and 71 give about
  // 1004 volts.
  r.capacitorVolts = store(
      squareRoot(ext(in.powerWatts) * ext(r.reactanceOhms) * ext(r.qualityFactor),
                 at::kCapacitorVoltsSquareRoot),
      at::kCapacitorVoltsStore);
  r.plateSpacingInches =
      store(ext(r.capacitorVolts) / kVoltsPerInch, at::kPlateSpacingInchesStore);
  r.plateSpacingMils = store(ext(r.plateSpacingInches) * 1000, at::kPlateSpacingMilsStore);
  // Multiplying before dividing keeps whole percentages exact: 25 * 360 / 100 = 90.
  r.circumferenceDegrees =
      store(ext(r.circumferencePercent) * 360 / 100, at::kCircumferenceDegreesStore);
}

// The operations of the geometry steps that can fault: FailingSteps ends the
// run with the failure report, NotingSteps notes the fault and goes on.
struct FailingSteps {
  float store(Extended x, FailureLocation at) { return torvex::store(x, at); }
  Extended squared(Extended base, FailureLocation at) { return torvex::squared(base, at); }
};

struct NotingSteps {
  // Once set it stays set, so one check after the last step covers them all.
  bool fault = false;
  float store(Extended x, FailureLocation) {
    float stored = nearestSingle(x);
    fault |= overflowsSingle(x, stored);
    // The same value as torvex::store where there is no fault, so both kinds of steps yield equal
    // geometry.
    return storedTiny(x, stored);
  }
  Extended squared(Extended base, FailureLocation) {
    // A negative base comes out as not a number here, so it is noted as a fault as well.
    Extended result = uncheckedSquared(base);
    fault |= !isFinite(result);
    return result;
  }
};

// Steps 3 to 6.
template <class Steps>
LoopGeometry geometrySteps(float frequencyMHz, float loopDiameterFeet, Steps& s) {
  // Faultable operations must go through s: a bare store or squared would end the run even for
  // NotingSteps. A diameter of 10 feet gives radius 5, area 78.54 and length 31.416.
  LoopGeometry g;
  g.radiusFeet = s.store(ext(loopDiameterFeet) / 2, at::kRadiusFeetStore);
  g.areaSquareFeet =
      s.store(s.squared(ext(g.radiusFeet), at::kAreaSquareFeetPower) * kPi, at::kAreaSquareFeetStore);
  g.conductorLengthFeet = s.store(2 * kPi * ext(g.radiusFeet), at::kConductorLengthFeetStore);
  // The length as a percentage of the wavelength 982 / F: 31.416 feet at 10 MHz is about 32.
  g.circumferencePercent =
      s.store(ext(g.conductorLengthFeet) * ext(frequencyMHz) * 100 / kWavelengthFeetTimesMegahertz,
              at::kCircumferencePercentStore);
  return g;
}

}  // namespace

TenthWavelength tenthWavelengthDiameter(float frequencyMHz) {
  TenthWavelength hint;
  hint.tenthWavelengthFeet =
      store(divide(kWavelengthFeetTimesMegahertz, ext(frequencyMHz) * 10, at::kTenthWavelengthFeetDivision),
            at::kTenthWavelengthFeetStore);
  hint.tenthWavelengthDiameterFeet =
      store(ext(hint.tenthWavelengthFeet) / kPi, at::kTenthWavelengthDiameterFeetStore);
  return hint;
}

LoopGeometry loopGeometry(float frequencyMHz, float loopDiameterFeet) {
  FailingSteps steps;
  return geometrySteps(frequencyMHz, loopDiameterFeet, steps);
}

bool withinOneWavelength(float frequencyMHz, float loopDiameterFeet) {
  NotingSteps steps;
  LoopGeometry g = geometrySteps(frequencyMHz, loopDiameterFeet, steps);
  // The percentage alone is not enough: a diameter of -10 gives a negative one, which passes a
  // positive limit, and only the fault in the area step rejects it.
  return !steps.fault && g.circumferencePercent <= kMaxCircumferencePercent;
}

LoopResults computeLoop(const LoopInputs& inputs) {
  LoopResults r;
  TenthWavelength hint = tenthWavelengthDiameter(inputs.frequencyMHz);
  r.tenthWavelengthFeet = hint.tenthWavelengthFeet;
  r.tenthWavelengthDiameterFeet = hint.tenthWavelengthDiameterFeet;
  LoopGeometry g = loopGeometry(inputs.frequencyMHz, inputs.loopDiameterFeet);
  r.radiusFeet = g.radiusFeet;
  r.areaSquareFeet = g.areaSquareFeet;
  r.conductorLengthFeet = g.conductorLengthFeet;
  r.circumferencePercent = g.circumferencePercent;
  // The order matters: resistanceSteps and inductanceSteps read the geometry copied above, and
  // tuningSteps reads the resistances and the reactance they store.
  resistanceSteps(inputs, r);
  inductanceSteps(inputs, r);
  tuningSteps(inputs, r);
  return r;
}

}  // namespace torvex
