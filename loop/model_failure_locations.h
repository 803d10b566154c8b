// The loop model's places that can end the run with a failure report: one
// fixed location for each failing operation of each step, so that a given
// failing operation always shows the same location.
#pragma once

#include "base/program_end.h"

namespace torvex::failureAt {

// Named after the stored result of the step; Store is its rounding to a
// Single, the others the division, power, logarithm or square root in it.
inline constexpr FailureLocation kTenthWavelengthFeetDivision{0x1000, 0x0316};
// The quotient and its narrowing to a Single fault separately: 0x0316 marks the division, 0x0320
// this store, so a report tells which of the two failed.
inline constexpr FailureLocation kTenthWavelengthFeetStore{0x1000, 0x0320};
inline constexpr FailureLocation kTenthWavelengthDiameterFeetStore{0x1000, 0x0332};
// Steps 3 to 6 begin here and end with kCircumferencePercentStore. withinOneWavelength covers the
// same steps but answers no on overflow, so it ends no run at these locations.
inline constexpr FailureLocation kRadiusFeetStore{0x1000, 0x0344};
inline constexpr FailureLocation kAreaSquareFeetPower{0x1000, 0x035E};
inline constexpr FailureLocation kAreaSquareFeetStore{0x1000, 0x0368};
// A step without a division, power, logarithm or square root has a Store alone. The extended
// format reaches far beyond a Single, so a product such as 1E20 x 1E20 = 1E40 faults only when
// stored, being above about 3.4E38.
inline constexpr FailureLocation kConductorLengthFeetStore{0x1000, 0x037A};
inline constexpr FailureLocation kCircumferencePercentStore{0x1000, 0x038C};
inline constexpr FailureLocation kExtraLossOhmsStore{0x1000, 0x039E};
// This step has two powers, each with its own location: 0x03B8 for the frequency's, 0x03CA for the
// other.
inline constexpr FailureLocation kRadiationResistanceOhmsFrequencyPower{0x1000, 0x03B8};
inline constexpr FailureLocation kRadiationResistanceOhmsPower{0x1000, 0x03CA};
inline constexpr FailureLocation kRadiationResistanceOhmsStore{0x1000, 0x03D4};
inline constexpr FailureLocation kRadiationResistanceMilliohmsStore{0x1000, 0x03E6};
// One step, three places to fail: the square root, the division and the store.
inline constexpr FailureLocation kLossResistanceOhmsSquareRoot{0x1000, 0x03FE};
inline constexpr FailureLocation kLossResistanceOhmsDivision{0x1000, 0x040C};
inline constexpr FailureLocation kLossResistanceOhmsStore{0x1000, 0x0416};
inline constexpr FailureLocation kLossResistanceMilliohmsStore{0x1000, 0x0428};
inline constexpr FailureLocation kEfficiencyDivision{0x1000, 0x043E};
inline constexpr FailureLocation kEfficiencyStore{0x1000, 0x0448};
inline constexpr FailureLocation kEfficiencyPercentStore{0x1000, 0x045A};
inline constexpr FailureLocation kLossRatioDivision{0x1000, 0x0470};
inline constexpr FailureLocation kLossRatioStore{0x1000, 0x047A};
// A logarithm needs an argument above zero. Its fault stays distinct from that of the division at
// 0x0470, which belongs to the step that formed the ratio.
inline constexpr FailureLocation kLossRatioLog10Log{0x1000, 0x0496};
inline constexpr FailureLocation kLossRatioLog10Store{0x1000, 0x04A0};
inline constexpr FailureLocation kLossDecibelsStore{0x1000, 0x04B2};
inline constexpr FailureLocation kShapeRatioDivision{0x1000, 0x04C8};
inline constexpr FailureLocation kShapeRatioStore{0x1000, 0x04D2};
inline constexpr FailureLocation kShapeRatioLog10Log{0x1000, 0x04EE};
inline constexpr FailureLocation kShapeRatioLog10Store{0x1000, 0x04F8};
inline constexpr FailureLocation kInductanceHenriesStore{0x1000, 0x050A};
inline constexpr FailureLocation kInductanceMicrohenriesStore{0x1000, 0x051C};
inline constexpr FailureLocation kReactanceOhmsStore{0x1000, 0x052E};
inline constexpr FailureLocation kTuningCapacitanceFaradsDivision{0x1000, 0x0544};
inline constexpr FailureLocation kTuningCapacitanceFaradsStore{0x1000, 0x054E};
inline constexpr FailureLocation kTuningCapacitancePicofaradsStore{0x1000, 0x0560};
inline constexpr FailureLocation kQualityFactorDivision{0x1000, 0x0576};
inline constexpr FailureLocation kQualityFactorStore{0x1000, 0x0580};
inline constexpr FailureLocation kBandwidthHertzDivision{0x1000, 0x0596};
inline constexpr FailureLocation kBandwidthHertzStore{0x1000, 0x05A0};
inline constexpr FailureLocation kBandwidthKilohertzStore{0x1000, 0x05B2};
inline constexpr FailureLocation kDistributedCapacitancePicofaradsStore{0x1000, 0x05C4};
inline constexpr FailureLocation kCapacitorVoltsSquareRoot{0x1000, 0x05DC};
inline constexpr FailureLocation kCapacitorVoltsStore{0x1000, 0x05E6};
inline constexpr FailureLocation kPlateSpacingInchesStore{0x1000, 0x05F8};
inline constexpr FailureLocation kPlateSpacingMilsStore{0x1000, 0x060A};
// Offsets rise in step order from 0x0316 to 0x061C and none repeats. Reusing one would make two
// operations indistinguishable in a report.
inline constexpr FailureLocation kCircumferenceDegreesStore{0x1000, 0x061C};

}  // namespace torvex::failureAt
