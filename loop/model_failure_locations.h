// The loop model's places that can end the run with a failure report: one
// fixed location for each failing operation of each step, so that a given
// failing operation always shows the same location.
#pragma once

#include "base/program_end.h"

namespace torvex::failureAt {

// Named after the stored result of the step; Store is its rounding to a
// Single, the others the division, power, logarithm or square root in it.
inline constexpr FailureLocation tenthWavelengthFeetDivision{0x1000, 0x0316};
inline constexpr FailureLocation tenthWavelengthFeetStore{0x1000, 0x0320};
inline constexpr FailureLocation tenthWavelengthDiameterFeetStore{0x1000, 0x0332};
inline constexpr FailureLocation radiusFeetStore{0x1000, 0x0344};
inline constexpr FailureLocation areaSquareFeetPower{0x1000, 0x035E};
inline constexpr FailureLocation areaSquareFeetStore{0x1000, 0x0368};
inline constexpr FailureLocation conductorLengthFeetStore{0x1000, 0x037A};
inline constexpr FailureLocation circumferencePercentStore{0x1000, 0x038C};
inline constexpr FailureLocation extraLossOhmsStore{0x1000, 0x039E};
inline constexpr FailureLocation radiationResistanceOhmsFrequencyPower{0x1000, 0x03B8};
inline constexpr FailureLocation radiationResistanceOhmsPower{0x1000, 0x03CA};
inline constexpr FailureLocation radiationResistanceOhmsStore{0x1000, 0x03D4};
inline constexpr FailureLocation radiationResistanceMilliohmsStore{0x1000, 0x03E6};
inline constexpr FailureLocation lossResistanceOhmsSquareRoot{0x1000, 0x03FE};
inline constexpr FailureLocation lossResistanceOhmsDivision{0x1000, 0x040C};
inline constexpr FailureLocation lossResistanceOhmsStore{0x1000, 0x0416};
inline constexpr FailureLocation lossResistanceMilliohmsStore{0x1000, 0x0428};
inline constexpr FailureLocation efficiencyDivision{0x1000, 0x043E};
inline constexpr FailureLocation efficiencyStore{0x1000, 0x0448};
inline constexpr FailureLocation efficiencyPercentStore{0x1000, 0x045A};
inline constexpr FailureLocation lossRatioDivision{0x1000, 0x0470};
inline constexpr FailureLocation lossRatioStore{0x1000, 0x047A};
inline constexpr FailureLocation lossRatioLog10Log{0x1000, 0x0496};
inline constexpr FailureLocation lossRatioLog10Store{0x1000, 0x04A0};
inline constexpr FailureLocation lossDecibelsStore{0x1000, 0x04B2};
inline constexpr FailureLocation shapeRatioDivision{0x1000, 0x04C8};
inline constexpr FailureLocation shapeRatioStore{0x1000, 0x04D2};
inline constexpr FailureLocation shapeRatioLog10Log{0x1000, 0x04EE};
inline constexpr FailureLocation shapeRatioLog10Store{0x1000, 0x04F8};
inline constexpr FailureLocation inductanceHenriesStore{0x1000, 0x050A};
inline constexpr FailureLocation inductanceMicrohenriesStore{0x1000, 0x051C};
inline constexpr FailureLocation reactanceOhmsStore{0x1000, 0x052E};
inline constexpr FailureLocation tuningCapacitanceFaradsDivision{0x1000, 0x0544};
inline constexpr FailureLocation tuningCapacitanceFaradsStore{0x1000, 0x054E};
inline constexpr FailureLocation tuningCapacitancePicofaradsStore{0x1000, 0x0560};
inline constexpr FailureLocation qualityFactorDivision{0x1000, 0x0576};
inline constexpr FailureLocation qualityFactorStore{0x1000, 0x0580};
inline constexpr FailureLocation bandwidthHertzDivision{0x1000, 0x0596};
inline constexpr FailureLocation bandwidthHertzStore{0x1000, 0x05A0};
inline constexpr FailureLocation bandwidthKilohertzStore{0x1000, 0x05B2};
inline constexpr FailureLocation distributedCapacitancePicofaradsStore{0x1000, 0x05C4};
inline constexpr FailureLocation capacitorVoltsSquareRoot{0x1000, 0x05DC};
inline constexpr FailureLocation capacitorVoltsStore{0x1000, 0x05E6};
inline constexpr FailureLocation plateSpacingInchesStore{0x1000, 0x05F8};
inline constexpr FailureLocation plateSpacingMilsStore{0x1000, 0x060A};
inline constexpr FailureLocation circumferenceDegreesStore{0x1000, 0x061C};

}  // namespace torvex::failureAt
