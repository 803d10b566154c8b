/*
 * Runs each operation as one MPFR call into a fresh 64-bit result, then settles that result into
 * the extended format's subnormals. The exponent range set during static initialization must be in
 * force first, since both overflow to infinity and mpfr_subnormalize depend on it.
 */
#include "loop/extended_mpfr.h"

namespace torvex {

namespace {

// The extended exponent range in MPFR's terms (significand in [1/2, 1)):
// the largest value is just below 2^16384, the smallest subnormal 2^-16445.
constexpr mpfr_exp_t kLargestExponent = 16384;
// The smallest subnormal is 1/2 * 2^-16444 = 2^-16445.
constexpr mpfr_exp_t kSmallestExponent = -16444;

const bool kExtendedRangeSet = [] {
  mpfr_set_emax(kLargestExponent);
  mpfr_set_emin(kSmallestExponent);
  return true;
}();

// The operation must return MPFR's ternary value, because settle needs it.
template <typename Operation>
Extended computed(Operation operation) {
  Extended result;
  result.settle(operation(result.get()));
  return result;
}

}  // namespace

// The limbs lie inside the object, so nothing is allocated and no mpfr_clear is needed.
Extended::Extended() {
  mpfr_custom_init(limbs_, kPrecision);
  mpfr_custom_init_set(&value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_);
}

// 64 bits hold the argument exactly, so these constructors need no settle.
Extended::Extended(int value) : Extended() { mpfr_set_si(&value_, value, MPFR_RNDN); }
Extended::Extended(float value) : Extended() { mpfr_set_flt(&value_, value, MPFR_RNDN); }
Extended::Extended(double value) : Extended() { mpfr_set_d(&value_, value, MPFR_RNDN); }

void Extended::settle(int ternary) {
  (void)kExtendedRangeSet;
  // Near the bottom fewer bits remain, just one at 2^-16445. The ternary tells on which side the
  // exact result lay, so this second rounding goes the right way.
  mpfr_subnormalize(&value_, ternary, MPFR_RNDN);
}

Extended operator+(const Extended& a, const Extended& b) {
  return computed([&](mpfr_ptr r) { return mpfr_add(r, a.get(), b.get(), MPFR_RNDN); });
}
Extended operator-(const Extended& a, const Extended& b) {
  return computed([&](mpfr_ptr r) { return mpfr_sub(r, a.get(), b.get(), MPFR_RNDN); });
}
Extended operator*(const Extended& a, const Extended& b) {
  return computed([&](mpfr_ptr r) { return mpfr_mul(r, a.get(), b.get(), MPFR_RNDN); });
}
Extended operator/(const Extended& a, const Extended& b) {
  return computed([&](mpfr_ptr r) { return mpfr_div(r, a.get(), b.get(), MPFR_RNDN); });
}

Extended extendedLog2(const Extended& x) {
  return computed([&](mpfr_ptr r) { return mpfr_log2(r, x.get(), MPFR_RNDN); });
}
Extended extendedExp2(const Extended& x) {
  return computed([&](mpfr_ptr r) { return mpfr_exp2(r, x.get(), MPFR_RNDN); });
}
Extended extendedLn(const Extended& x) {
  return computed([&](mpfr_ptr r) { return mpfr_log(r, x.get(), MPFR_RNDN); });
}
Extended extendedSqrt(const Extended& x) {
  return computed([&](mpfr_ptr r) { return mpfr_sqrt(r, x.get(), MPFR_RNDN); });
}

}  // namespace torvex
