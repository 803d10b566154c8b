// The loop model on any five Singles that parameter entry would accept: it
// either ends with one of the three arithmetic failures at a loop-model
// location, or gives finite results that hang together.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "loop/loop_model.h"
#include "base/program_end.h"

namespace {

using torvex::LoopInputs;
using torvex::LoopResults;

void require(bool condition) {
  if (!condition) std::abort();
}

bool acceptable(const LoopInputs& in) {
  const float values[] = {in.frequencyMHz, in.loopDiameterFeet, in.conductorDiameterInches,
                          in.extraLossMilliohms, in.powerWatts};
  // An infinite diameter, loss or power would pass the range tests below, which set an upper bound
  // for the frequency alone, so infinities and NaN are turned away first.
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return in.frequencyMHz >= 1 && in.frequencyMHz <= 300 && in.loopDiameterFeet > 0 &&
         in.conductorDiameterInches > 0 && in.extraLossMilliohms >= 0 && in.powerWatts > 0;
}

void checkFailure(const torvex::RunTimeFailure& failure) {
  require(failure.message == "Overflow" || failure.message == "Division by zero" ||
          failure.message == "Illegal function call");
  require(failure.location.segment == 0x1000 && failure.location.offset >= 0x0300 &&
          failure.location.offset < 0x0700);
}

void checkResults(const LoopInputs& in, const LoopResults& r) {
  // Reads the struct as an array of floats, so tenthWavelengthFeet must stay the first member and
  // the others must be floats too.
  const float* fields = &r.tenthWavelengthFeet;
  // Finite, and never a negative zero: a stored magnitude below 2^-149 is +0.
  for (std::size_t i = 0; i < sizeof r / sizeof(float); ++i) {
    require(std::isfinite(fields[i]));
    // -0 compares equal to 0, so the sign bit has to be tested separately.
    if (fields[i] == 0) require(!std::signbit(fields[i]));
  }
  require(r.circumferencePercent <= 100);
  require(r.efficiency >= 0 && r.efficiency <= 1);
  require(r.lossRatio >= 1 && r.lossDecibels <= 0);
  require(r.lossResistanceOhms >= r.extraLossOhms);
  require(r.capacitorVolts >= 0 && r.plateSpacingMils >= 0);
  // The signs of the inductance carry through the tuning.
  bool negative = r.inductanceHenries < 0;
  // A zero has lost the sign it was rounded from, so these two comparisons skip it.
  if (r.reactanceOhms != 0) require((r.reactanceOhms < 0) == negative);
  if (r.qualityFactor != 0) require((r.qualityFactor < 0) == (r.reactanceOhms < 0));
  LoopResults again = torvex::computeLoop(in);
  // The same inputs must give the same bytes again; memcmp also tells +0 from -0, which == would
  // not.
  require(std::memcmp(&again, &r, sizeof r) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5 * sizeof(float)) return 0;
  LoopInputs in;
  // Fills the five floats from the first 20 bytes; further input is ignored.
  std::memcpy(&in, data, 5 * sizeof(float));
  if (!acceptable(in)) return 0;
  try {
    torvex::TenthWavelength hint = torvex::tenthWavelengthDiameter(in.frequencyMHz);
    torvex::LoopGeometry g = torvex::loopGeometry(in.frequencyMHz, in.loopDiameterFeet);
    // Leaves before computeLoop runs, which is what entitles checkResults to demand at most 100
    // percent.
    if (g.circumferencePercent > 100) return 0;
    LoopResults r = torvex::computeLoop(in);
    require(std::bit_cast<std::uint32_t>(hint.tenthWavelengthDiameterFeet) ==
            std::bit_cast<std::uint32_t>(r.tenthWavelengthDiameterFeet));
    require(std::bit_cast<std::uint32_t>(g.areaSquareFeet) ==
            std::bit_cast<std::uint32_t>(r.areaSquareFeet));
    checkResults(in, r);
  } catch (const torvex::RunTimeFailure& failure) {
    // A failure from any call in the try block lands here, including the second computeLoop inside
    // checkResults.
    checkFailure(failure);
  }
  return 0;
}
