// What the loop tests and the cross-check of the arithmetic backends share:
// the fields of LoopResults by name, in the order of the chain, and the
// loops of tests/data/loop_cases.txt, those that end in each kind of
// arithmetic fault among them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/program_end.h"
#include "loop/loop_model.h"
#include "test_data.h"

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

// A loop that ends in an arithmetic fault.
struct FaultCase {
  std::string what;
  LoopInputs in;
  std::string message;
  FailureLocation location;
  // A result stored as +0 from a magnitude below 2^-149, which the fault
  // then follows from; the reference must agree that it is +0.
  float LoopResults::*storedAsZero = nullptr;
};

// The loops of tests/data/loop_cases.txt: those computed and compared step
// by step ("loop"), and those that end in an arithmetic fault ("fault").
struct LoopCases {
  std::vector<LoopInputs> loops;
  std::vector<FaultCase> faults;
};

inline LoopCases readLoopCases() {
  LoopCases cases;
  for (const test_data::Line& line : test_data::readLines("loop_cases.txt")) {
    test_data::Fields fields(line);
    const std::string kind = fields.word();
    if (kind != "loop" && kind != "fault") test_data::fail(line, "neither loop nor fault");
    LoopInputs in;
    in.frequencyMHz = fields.single();
    in.loopDiameterFeet = fields.single();
    in.conductorDiameterInches = fields.single();
    in.extraLossMilliohms = fields.single();
    in.powerWatts = fields.single();
    if (kind == "loop") {
      fields.expectEnd();
      cases.loops.push_back(in);
      continue;
    }
    FaultCase fault;
    fault.in = in;
    fault.message = fields.quoted();
    const std::string location = fields.word();
    unsigned segment = 0, offset = 0;
    if (location.size() != 9 || location[4] != ':' ||
        std::sscanf(location.c_str(), "%4x:%4x", &segment, &offset) != 2)
      test_data::fail(line, "a location is written SSSS:OOOO");
    fault.location = {static_cast<std::uint16_t>(segment), static_cast<std::uint16_t>(offset)};
    const std::string zero = fields.word();
    if (zero != "-") {
      const Field* field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const Field& f) { return zero == f.name; });
      if (field == std::end(kFields)) test_data::fail(line, "no result is named " + zero);
      fault.storedAsZero = field->member;
    }
    fault.what = fields.quoted();
    fields.expectEnd();
    cases.faults.push_back(fault);
  }
  if (cases.loops.empty() || cases.faults.empty())
    throw std::runtime_error("loop_cases.txt needs loops and faults");
  return cases;
}

// Read once, on first use.
inline const LoopCases& loopCases() {
  static const LoopCases cases = readLoopCases();
  return cases;
}

}  // namespace torvex::loop_cases
