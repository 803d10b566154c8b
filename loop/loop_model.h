// The electrical model of a small transmitting loop: a fixed chain of
// closed-form steps, each evaluated in the x87 extended format and stored as
// a Single. Arithmetic faults end the run through failProgram.
#pragma once

namespace torvex {

struct LoopInputs {
  float frequencyMHz = 0;
  float loopDiameterFeet = 0;
  float conductorDiameterInches = 0;
  float extraLossMilliohms = 0;
  float powerWatts = 0;
};

struct LoopResults {
  float tenthWavelengthFeet = 0;
  float tenthWavelengthDiameterFeet = 0;
  float radiusFeet = 0;
  float areaSquareFeet = 0;
  float conductorLengthFeet = 0;
  float circumferencePercent = 0;
  float extraLossOhms = 0;
  float radiationResistanceOhms = 0;
  float radiationResistanceMilliohms = 0;
  float lossResistanceOhms = 0;
  float lossResistanceMilliohms = 0;
  float efficiency = 0;
  float efficiencyPercent = 0;
  float lossRatio = 0;
  float lossRatioLog10 = 0;
  float lossDecibels = 0;
  float shapeRatio = 0;
  float shapeRatioLog10 = 0;
  float inductanceHenries = 0;
  float inductanceMicrohenries = 0;
  float reactanceOhms = 0;
  float tuningCapacitanceFarads = 0;
  float tuningCapacitancePicofarads = 0;
  float qualityFactor = 0;
  float bandwidthHertz = 0;
  float bandwidthKilohertz = 0;
  float distributedCapacitancePicofarads = 0;
  float capacitorVolts = 0;
  float plateSpacingInches = 0;
  float plateSpacingMils = 0;
  float circumferenceDegrees = 0;
};

// Steps 1 and 2: the hint shown after the frequency.
struct TenthWavelength {
  float tenthWavelengthFeet;
  float tenthWavelengthDiameterFeet;
};
TenthWavelength tenthWavelengthDiameter(float frequencyMHz);

// Steps 3 to 6: what decides whether a loop diameter is accepted.
struct LoopGeometry {
  float radiusFeet;
  float areaSquareFeet;
  float conductorLengthFeet;
  float circumferencePercent;
};
LoopGeometry loopGeometry(float frequencyMHz, float loopDiameterFeet);

// The largest accepted circumference: one wavelength.
constexpr float kMaxCircumferencePercent = 100;

// Whether a loop diameter is accepted: its geometry is representable (steps
// 3 to 6 store without a fault) and its circumference is at most one
// wavelength. A loop whose geometry overflows is far beyond that limit, so
// the answer is simply no; nothing ends the run here.
bool withinOneWavelength(float frequencyMHz, float loopDiameterFeet);

// All 31 steps.
LoopResults computeLoop(const LoopInputs& inputs);

}  // namespace torvex
