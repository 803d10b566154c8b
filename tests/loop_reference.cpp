#include "loop_reference.h"

#include <mpfr.h>

namespace torvex::reference {

namespace {

// An extended value: 64 bits of precision, the range from the smallest
// subnormal 2^-16445 to just below 2^16384.
class X {
 public:
  X() { mpfr_init2(v_, 64); }
  X(double d) : X() { mpfr_set_d(v_, d, MPFR_RNDN); }
  X(const X& o) : X() { mpfr_set(v_, o.v_, MPFR_RNDN); }
  X& operator=(const X& o) {
    mpfr_set(v_, o.v_, MPFR_RNDN);
    return *this;
  }
  ~X() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

struct ExtendedRange {
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  ExtendedRange() {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
};

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

X apply(Binary f, const X& a, const X& b) {
  X r;
  mpfr_subnormalize(r.get(), f(r.get(), a.get(), b.get(), MPFR_RNDN), MPFR_RNDN);
  return r;
}
X apply(Unary f, const X& a) {
  X r;
  mpfr_subnormalize(r.get(), f(r.get(), a.get(), MPFR_RNDN), MPFR_RNDN);
  return r;
}

X mul(const X& a, const X& b) { return apply(mpfr_mul, a, b); }
X div(const X& a, const X& b) { return apply(mpfr_div, a, b); }
X add(const X& a, const X& b) { return apply(mpfr_add, a, b); }
X sub(const X& a, const X& b) { return apply(mpfr_sub, a, b); }
X sqr(const X& a) {
  if (mpfr_zero_p(a.get())) return X(0);
  return apply(mpfr_exp2, mul(2, apply(mpfr_log2, a)));
}
X log10x(const X& a) { return div(apply(mpfr_log, a), apply(mpfr_log, X(10))); }
X root(const X& a) { return apply(mpfr_sqrt, a); }
// A stored value: nearest, ties to even, but a magnitude below the smallest
// subnormal Single is +0 whatever its sign.
float single(const X& v) {
  if (mpfr_cmpabs(v.get(), X(0x1p-149).get()) < 0) return 0.0f;
  return mpfr_get_flt(v.get(), MPFR_RNDN);
}

}  // namespace

LoopResults computeLoop(const LoopInputs& in) {
  ExtendedRange range;
  const X F = in.frequencyMHz, D = in.loopDiameterFeet;
  const X d = in.conductorDiameterInches, Ra = in.extraLossMilliohms;
  const X P = in.powerWatts;
  const X pi = 3.1415927f;
  LoopResults r;
  r.tenthWavelengthFeet = single(div(982, mul(F, 10)));
  r.tenthWavelengthDiameterFeet = single(div(r.tenthWavelengthFeet, pi));
  r.radiusFeet = single(div(D, 2));
  r.areaSquareFeet = single(mul(sqr(r.radiusFeet), pi));
  r.conductorLengthFeet = single(mul(mul(2, pi), r.radiusFeet));
  const X S = r.conductorLengthFeet;
  r.circumferencePercent = single(div(mul(mul(S, F), 100), 982));
  r.extraLossOhms = single(div(Ra, 1000));
  r.radiationResistanceOhms = single(mul(sqr(mul(sqr(F), r.areaSquareFeet)), 3.38E-8f));
  const X R = r.radiationResistanceOhms;
  r.radiationResistanceMilliohms = single(mul(R, 1000));
  X conductorLoss = div(mul(mul(root(F), 9.96E-4f), S), d);
  r.lossResistanceOhms = single(add(conductorLoss, r.extraLossOhms));
  const X L = r.lossResistanceOhms;
  r.lossResistanceMilliohms = single(mul(L, 1000));
  r.efficiency = single(div(R, add(R, L)));
  r.efficiencyPercent = single(mul(r.efficiency, 100));
  r.lossRatio = single(div(100, r.efficiencyPercent));
  r.lossRatioLog10 = single(log10x(r.lossRatio));
  r.lossDecibels = single(mul(sub(0, r.lossRatioLog10), 10));
  r.shapeRatio = single(mul(div(96, mul(d, pi)), S));
  r.shapeRatioLog10 = single(log10x(r.shapeRatio));
  X perFoot = add(mul(mul(7.353f, r.shapeRatioLog10), 1.9E-8f), -1.21334E-7f);
  r.inductanceHenries = single(mul(perFoot, S));
  r.inductanceMicrohenries = single(mul(r.inductanceHenries, 1E6));
  const X twoPiF = mul(mul(2, pi), F);
  r.reactanceOhms = single(mul(mul(twoPiF, r.inductanceHenries), 1E6));
  const X XL = r.reactanceOhms;
  r.tuningCapacitanceFarads = single(div(1E-6, mul(twoPiF, XL)));
  r.tuningCapacitancePicofarads = single(mul(r.tuningCapacitanceFarads, 1E12));
  r.qualityFactor = single(div(XL, mul(add(R, L), 2)));
  r.bandwidthHertz = single(mul(div(F, r.qualityFactor), 1E6));
  r.bandwidthKilohertz = single(div(r.bandwidthHertz, 1000));
  r.distributedCapacitancePicofarads = single(mul(0.82f, S));
  r.capacitorVolts = single(root(mul(mul(P, XL), r.qualityFactor)));
  r.plateSpacingInches = single(div(r.capacitorVolts, 75000.0));
  r.plateSpacingMils = single(mul(r.plateSpacingInches, 1000));
  r.circumferenceDegrees = single(div(mul(r.circumferencePercent, 360), 100));
  return r;
}

}  // namespace torvex::reference
