/*
 * Evaluates the loop chain one operation at a time, to give the tests values to compare with. The
 * helpers take and return long double but work in __float128, and single() turns a finished
 * expression into a stored result. Later steps read those stored Singles back, directly or through
 * S, R, L and X, so both the order of the assignments and the places where single() is applied
 * affect the last bits.
 */
#include "loop_reference.h"

#include <quadmath.h>

namespace torvex::reference {

namespace {

using Quad = __float128;

// One extended operation: exact operands, a quad result, one rounding to the
// 64-bit significand.
long double x(Quad q) { return static_cast<long double>(q); }
Quad q(long double v) { return v; }

long double mul(long double a, long double b) { return x(q(a) * q(b)); }
long double div(long double a, long double b) { return x(q(a) / q(b)); }
long double add(long double a, long double b) { return x(q(a) + q(b)); }
long double sub(long double a, long double b) { return x(q(a) - q(b)); }
// Squares through logarithms, as 2^(2 log2 a): 8 gives 3, then 6, then 64. The logarithm is
// rounded on the way, so the last bits can differ from a * a. Zero is answered before any
// logarithm is taken, and a negative operand would give NaN.
long double sqr(long double a) {
  if (a == 0) return 0;
  long double twiceLog = mul(2, x(log2q(q(a))));
  return x(exp2q(q(twiceLog)));
}
// Both natural logarithms are rounded to extended before the division, which is itself rounded
// again.
long double log10x(long double a) { return div(x(logq(q(a))), x(logq(10))); }
long double root(long double a) { return x(sqrtq(q(a))); }
// A stored value: nearest, ties to even, but a magnitude below the smallest
// subnormal Single is +0 whatever its sign.
float single(long double v) {
  // The comparison is strict, so 2^-149 itself is kept.
  if (fabsq(q(v)) < ldexpq(1, -149)) return 0.0f;
  return static_cast<float>(v);
}

}  // namespace

LoopResults computeLoop(const LoopInputs& in) {
  const long double F = in.frequencyMHz, D = in.loopDiameterFeet;
  const long double d = in.conductorDiameterInches, Ra = in.extraLossMilliohms;
  const long double P = in.powerWatts;
  // The Single nearest pi, widened; a more precise pi would change the results.
  const long double pi = 3.1415927f;
  LoopResults r;
  r.tenthWavelengthFeet = single(div(982, mul(F, 10)));
  r.tenthWavelengthDiameterFeet = single(div(r.tenthWavelengthFeet, pi));
  r.radiusFeet = single(div(D, 2));
  r.areaSquareFeet = single(mul(sqr(r.radiusFeet), pi));
  r.conductorLengthFeet = single(mul(mul(2, pi), r.radiusFeet));
  const long double S = r.conductorLengthFeet;
  r.circumferencePercent = single(div(mul(mul(S, F), 100), 982));
  r.extraLossOhms = single(div(Ra, 1000));
  r.radiationResistanceOhms = single(mul(sqr(mul(sqr(F), r.areaSquareFeet)), 3.38E-8f));
  const long double R = r.radiationResistanceOhms;
  r.radiationResistanceMilliohms = single(mul(R, 1000));
  // This stays in extended precision, so the sum with the extra loss is rounded to a Single only
  // once.
  long double conductorLoss = div(mul(mul(root(F), 9.96E-4f), S), d);
  r.lossResistanceOhms = single(add(conductorLoss, r.extraLossOhms));
  const long double L = r.lossResistanceOhms;
  r.lossResistanceMilliohms = single(mul(L, 1000));
  r.efficiency = single(div(R, add(R, L)));
  r.efficiencyPercent = single(mul(r.efficiency, 100));
  r.lossRatio = single(div(100, r.efficiencyPercent));
  r.lossRatioLog10 = single(log10x(r.lossRatio));
  // Written as a subtraction so that a logarithm of +0 gives +0 decibels.
  r.lossDecibels = single(mul(sub(0, r.lossRatioLog10), 10));
  r.shapeRatio = single(mul(div(96, mul(d, pi)), S));
  r.shapeRatioLog10 = single(log10x(r.shapeRatio));
  // Also left unrounded to a Single; it is negative when the logarithm is below about 0.8685.
  long double perFoot = add(mul(mul(7.353f, r.shapeRatioLog10), 1.9E-8f), -1.21334E-7f);
  r.inductanceHenries = single(mul(perFoot, S));
  r.inductanceMicrohenries = single(mul(r.inductanceHenries, 1E6));
  const long double twoPiF = mul(mul(2, pi), F);
  r.reactanceOhms = single(mul(mul(twoPiF, r.inductanceHenries), 1E6));
  const long double X = r.reactanceOhms;
  // 1E-6 is a double here, unlike the constants with an f suffix, and the two widen to different
  // extended values.
  r.tuningCapacitanceFarads = single(div(1E-6, mul(twoPiF, X)));
  r.tuningCapacitancePicofarads = single(mul(r.tuningCapacitanceFarads, 1E12));
  r.qualityFactor = single(div(X, mul(add(R, L), 2)));
  r.bandwidthHertz = single(mul(div(F, r.qualityFactor), 1E6));
  r.bandwidthKilohertz = single(div(r.bandwidthHertz, 1000));
  r.distributedCapacitancePicofarads = single(mul(0.82f, S));
  r.capacitorVolts = single(root(mul(mul(P, X), r.qualityFactor)));
  r.plateSpacingInches = single(div(r.capacitorVolts, 75000.0));
  r.plateSpacingMils = single(mul(r.plateSpacingInches, 1000));
  r.circumferenceDegrees = single(div(mul(r.circumferencePercent, 360), 100));
  return r;
}

}  // namespace torvex::reference
