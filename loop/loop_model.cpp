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
constexpr Extended ext(float value) { return value; }

constexpr Extended pi = ext(3.1415927f);
// These are used as doubles, not rounded to a Single first.
constexpr Extended kMega = 1E6;
constexpr Extended kMicro = 1E-6;
constexpr Extended kTera = 1E12;
constexpr Extended kVoltsPerInch = 75000.0;
// A wavelength in feet times the frequency in MHz.
constexpr Extended kWavelengthFeetTimesMegahertz = 982;

// Steps 7 to 16: the resistances, the efficiency and the loss in dB.
void resistanceSteps(const LoopInputs& in, LoopResults& r) {
  const float F = in.frequencyMHz;
  r.extraLossOhms = store(ext(in.extraLossMilliohms) / 1000, at::extraLossOhmsStore);
  Extended fSquaredArea =
      squared(ext(F), at::radiationResistanceOhmsFrequencyPower) * ext(r.areaSquareFeet);
  r.radiationResistanceOhms =
      store(squared(fSquaredArea, at::radiationResistanceOhmsPower) * ext(3.38E-8f),
            at::radiationResistanceOhmsStore);
  r.radiationResistanceMilliohms =
      store(ext(r.radiationResistanceOhms) * 1000, at::radiationResistanceMilliohmsStore);

  Extended conductorLoss = squareRoot(ext(F), at::lossResistanceOhmsSquareRoot) *
                           ext(9.96E-4f) * ext(r.conductorLengthFeet);
  r.lossResistanceOhms =
      store(divide(conductorLoss, ext(in.conductorDiameterInches), at::lossResistanceOhmsDivision) +
                ext(r.extraLossOhms),
            at::lossResistanceOhmsStore);
  r.lossResistanceMilliohms =
      store(ext(r.lossResistanceOhms) * 1000, at::lossResistanceMilliohmsStore);

  r.efficiency = store(divide(ext(r.radiationResistanceOhms),
                              ext(r.radiationResistanceOhms) + ext(r.lossResistanceOhms),
                              at::efficiencyDivision),
                       at::efficiencyStore);
  r.efficiencyPercent = store(ext(r.efficiency) * 100, at::efficiencyPercentStore);
  r.lossRatio = store(divide(100, ext(r.efficiencyPercent), at::lossRatioDivision),
                      at::lossRatioStore);
  r.lossRatioLog10 =
      store(commonLog(ext(r.lossRatio), at::lossRatioLog10Log), at::lossRatioLog10Store);
  r.lossDecibels = store((0 - ext(r.lossRatioLog10)) * 10, at::lossDecibelsStore);
}

// Steps 17 to 23: the inductance, the reactance and the tuning capacitance.
void inductanceSteps(const LoopInputs& in, LoopResults& r) {
  const float F = in.frequencyMHz;
  const Extended S = ext(r.conductorLengthFeet);
  r.shapeRatio =
      store(divide(96, ext(in.conductorDiameterInches) * pi, at::shapeRatioDivision) * S,
            at::shapeRatioStore);
  r.shapeRatioLog10 =
      store(commonLog(ext(r.shapeRatio), at::shapeRatioLog10Log), at::shapeRatioLog10Store);
  r.inductanceHenries = store(
      (ext(7.353f) * ext(r.shapeRatioLog10) * ext(1.9E-8f) + ext(-1.21334E-7f)) * S,
      at::inductanceHenriesStore);
  r.inductanceMicrohenries =
      store(ext(r.inductanceHenries) * kMega, at::inductanceMicrohenriesStore);
  r.reactanceOhms =
      store(2 * pi * ext(F) * ext(r.inductanceHenries) * kMega, at::reactanceOhmsStore);
  r.tuningCapacitanceFarads =
      store(divide(kMicro, 2 * pi * ext(F) * ext(r.reactanceOhms),
                   at::tuningCapacitanceFaradsDivision),
            at::tuningCapacitanceFaradsStore);
  r.tuningCapacitancePicofarads =
      store(ext(r.tuningCapacitanceFarads) * kTera, at::tuningCapacitancePicofaradsStore);
}

// Steps 24 to 31: quality factor, bandwidth, capacitor voltage and spacing.
void tuningSteps(const LoopInputs& in, LoopResults& r) {
  const float F = in.frequencyMHz;
  r.qualityFactor = store(
      divide(ext(r.reactanceOhms),
             (ext(r.radiationResistanceOhms) + ext(r.lossResistanceOhms)) * 2,
             at::qualityFactorDivision),
      at::qualityFactorStore);
  r.bandwidthHertz =
      store(divide(ext(F), ext(r.qualityFactor), at::bandwidthHertzDivision) * kMega,
            at::bandwidthHertzStore);
  r.bandwidthKilohertz = store(ext(r.bandwidthHertz) / 1000, at::bandwidthKilohertzStore);
  r.distributedCapacitancePicofarads =
      store(ext(0.82f) * ext(r.conductorLengthFeet), at::distributedCapacitancePicofaradsStore);
  r.capacitorVolts = store(
      squareRoot(ext(in.powerWatts) * ext(r.reactanceOhms) * ext(r.qualityFactor),
                 at::capacitorVoltsSquareRoot),
      at::capacitorVoltsStore);
  r.plateSpacingInches =
      store(ext(r.capacitorVolts) / kVoltsPerInch, at::plateSpacingInchesStore);
  r.plateSpacingMils = store(ext(r.plateSpacingInches) * 1000, at::plateSpacingMilsStore);
  r.circumferenceDegrees =
      store(ext(r.circumferencePercent) * 360 / 100, at::circumferenceDegreesStore);
}

// The operations of the geometry steps that can fault: FailingSteps ends the
// run with the failure report, NotingSteps notes the fault and goes on.
struct FailingSteps {
  float store(Extended x, FailureLocation at) { return torvex::store(x, at); }
  Extended squared(Extended base, FailureLocation at) { return torvex::squared(base, at); }
};

struct NotingSteps {
  bool fault = false;
  float store(Extended x, FailureLocation) {
    float stored = static_cast<float>(x);
    fault |= overflowsSingle(x, stored);
    return storedTiny(x, stored);
  }
  Extended squared(Extended base, FailureLocation) {
    Extended result = uncheckedSquared(base);
    fault |= !std::isfinite(result);
    return result;
  }
};

// Steps 3 to 6.
template <class Steps>
LoopGeometry geometrySteps(float frequencyMHz, float loopDiameterFeet, Steps& s) {
  LoopGeometry g;
  g.radiusFeet = s.store(ext(loopDiameterFeet) / 2, at::radiusFeetStore);
  g.areaSquareFeet =
      s.store(s.squared(ext(g.radiusFeet), at::areaSquareFeetPower) * pi, at::areaSquareFeetStore);
  g.conductorLengthFeet = s.store(2 * pi * ext(g.radiusFeet), at::conductorLengthFeetStore);
  g.circumferencePercent =
      s.store(ext(g.conductorLengthFeet) * ext(frequencyMHz) * 100 / kWavelengthFeetTimesMegahertz,
              at::circumferencePercentStore);
  return g;
}

}  // namespace

TenthWavelength tenthWavelengthDiameter(float frequencyMHz) {
  TenthWavelength hint;
  hint.tenthWavelengthFeet =
      store(divide(kWavelengthFeetTimesMegahertz, ext(frequencyMHz) * 10, at::tenthWavelengthFeetDivision),
            at::tenthWavelengthFeetStore);
  hint.tenthWavelengthDiameterFeet =
      store(ext(hint.tenthWavelengthFeet) / pi, at::tenthWavelengthDiameterFeetStore);
  return hint;
}

LoopGeometry loopGeometry(float frequencyMHz, float loopDiameterFeet) {
  FailingSteps steps;
  return geometrySteps(frequencyMHz, loopDiameterFeet, steps);
}

bool withinOneWavelength(float frequencyMHz, float loopDiameterFeet) {
  NotingSteps steps;
  LoopGeometry g = geometrySteps(frequencyMHz, loopDiameterFeet, steps);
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
  resistanceSteps(inputs, r);
  inductanceSteps(inputs, r);
  tuningSteps(inputs, r);
  return r;
}

}  // namespace torvex
