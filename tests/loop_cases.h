// What the loop tests and the cross-check of the arithmetic backends share:
// the fields of LoopResults by name, in the order of the chain, and the
// loops that end in each kind of arithmetic fault.
#pragma once

#include <iterator>

#include "base/program_end.h"
#include "loop/loop_model.h"

namespace torvex::loop_cases {

struct Field {
  const char* name;
  float LoopResults::*member;
};

inline constexpr Field kFields[] = {
    {"tenthWavelengthFeet", &LoopResults::tenthWavelengthFeet},
    {"tenthWavelengthDiameterFeet", &LoopResults::tenthWavelengthDiameterFeet},
    {"radiusFeet", &LoopResults::radiusFeet},
    {"areaSquareFeet", &LoopResults::areaSquareFeet},
    {"conductorLengthFeet", &LoopResults::conductorLengthFeet},
    {"circumferencePercent", &LoopResults::circumferencePercent},
    {"extraLossOhms", &LoopResults::extraLossOhms},
    {"radiationResistanceOhms", &LoopResults::radiationResistanceOhms},
    {"radiationResistanceMilliohms", &LoopResults::radiationResistanceMilliohms},
    {"lossResistanceOhms", &LoopResults::lossResistanceOhms},
    {"lossResistanceMilliohms", &LoopResults::lossResistanceMilliohms},
    {"efficiency", &LoopResults::efficiency},
    {"efficiencyPercent", &LoopResults::efficiencyPercent},
    {"lossRatio", &LoopResults::lossRatio},
    {"lossRatioLog10", &LoopResults::lossRatioLog10},
    {"lossDecibels", &LoopResults::lossDecibels},
    {"shapeRatio", &LoopResults::shapeRatio},
    {"shapeRatioLog10", &LoopResults::shapeRatioLog10},
    {"inductanceHenries", &LoopResults::inductanceHenries},
    {"inductanceMicrohenries", &LoopResults::inductanceMicrohenries},
    {"reactanceOhms", &LoopResults::reactanceOhms},
    {"tuningCapacitanceFarads", &LoopResults::tuningCapacitanceFarads},
    {"tuningCapacitancePicofarads", &LoopResults::tuningCapacitancePicofarads},
    {"qualityFactor", &LoopResults::qualityFactor},
    {"bandwidthHertz", &LoopResults::bandwidthHertz},
    {"bandwidthKilohertz", &LoopResults::bandwidthKilohertz},
    {"distributedCapacitancePicofarads", &LoopResults::distributedCapacitancePicofarads},
    {"capacitorVolts", &LoopResults::capacitorVolts},
    {"plateSpacingInches", &LoopResults::plateSpacingInches},
    {"plateSpacingMils", &LoopResults::plateSpacingMils},
    {"circumferenceDegrees", &LoopResults::circumferenceDegrees},
};
static_assert(sizeof(LoopResults) == std::size(kFields) * sizeof(float));

struct FaultCase {
  const char* what;
  LoopInputs in;
  const char* message;
  FailureLocation location;
  // A result stored as +0 from a magnitude below 2^-149, which the fault
  // then follows from; the reference must agree that it is +0.
  float LoopResults::*storedAsZero = nullptr;
};
inline const FaultCase kFaultCases[] = {
    {"both resistances stored as zero", {1, 1e-30f, 1e15f, 0, 100}, "Overflow",
     FailureLocation{0x1000, 0x043E}},
    {"radiation resistance zero, loss not", {1, 1e-10f, 1, 0, 100}, "Division by zero",
     FailureLocation{0x1000, 0x0470}},
    {"shape ratio stored as zero", {300, 1e-9f, 3e38f, 0, 100}, "Illegal function call",
     FailureLocation{0x1000, 0x04EE}},
    {"thin conductor: loss in milliohms too large", {14.2f, 3, 1e-39f, 0, 100}, "Overflow",
     FailureLocation{0x1000, 0x0428}},
    {"thinner conductor: loss in ohms too large", {14.2f, 3, 1e-41f, 0, 100}, "Overflow",
     FailureLocation{0x1000, 0x0416}},
    {"huge extra loss: quality factor so small the bandwidth overflows",
     {14.2f, 3, 1, 3e38f, 100}, "Overflow", FailureLocation{0x1000, 0x05A0}},
    {"efficiency a tiny subnormal", {1, 1e-8f, 1, 1e7f, 100}, "Overflow",
     FailureLocation{0x1000, 0x047A}},
    {"efficiency below 2^-149: 100 / +0", {5.502f, 0.0001f, 4.7347E-31f, 0, 6.18689E-12f},
     "Division by zero", FailureLocation{0x1000, 0x0470}, &LoopResults::efficiency},
    {"shape ratio below 2^-149: ln +0", {1E2f, 5E-10f, 6.3744181E37f, 0.004f, 1.2E19f},
     "Illegal function call", FailureLocation{0x1000, 0x04EE}, &LoopResults::shapeRatio},
    {"loop diameter of 1E20 feet", {14.2f, 1e20f, 1, 0, 100}, "Overflow",
     FailureLocation{0x1000, 0x0368}},
};

}  // namespace torvex::loop_cases
