// The extended format computed with MPFR: 64-bit precision, the extended
// exponent range with its gradual underflow, every operation (the logarithm
// and the power included) correctly rounded to nearest, ties to even.
#pragma once

#include <mpfr.h>

namespace torvex {

inline constexpr const char* kArithmeticName = "mpfr";

class Extended {
 public:
  static constexpr mpfr_prec_t kPrecision = 64;

  Extended();  // +0
  Extended(int value);
  Extended(float value);
  Extended(double value);
  Extended(const Extended& other) { *this = other; }
  Extended& operator=(const Extended& other) {
    for (int i = 0; i < kLimbs; ++i) limbs_[i] = other.limbs_[i];
    value_ = other.value_;
    mpfr_custom_move(&value_, limbs_);
    return *this;
  }

  mpfr_ptr get() { return &value_; }
  mpfr_srcptr get() const { return &value_; }
  explicit operator double() const { return mpfr_get_d(&value_, MPFR_RNDN); }

  // Brings a result just computed (with the inexact sign `ternary`) into
  // the extended exponent range and its subnormals.
  void settle(int ternary);

 private:
  static constexpr int kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
  mp_limb_t limbs_[kLimbs];
  __mpfr_struct value_;
};

Extended operator+(const Extended& a, const Extended& b);
Extended operator-(const Extended& a, const Extended& b);
Extended operator*(const Extended& a, const Extended& b);
Extended operator/(const Extended& a, const Extended& b);
inline bool operator==(const Extended& a, const Extended& b) { return mpfr_equal_p(a.get(), b.get()); }
inline bool operator<(const Extended& a, const Extended& b) { return mpfr_less_p(a.get(), b.get()); }
inline bool operator>(const Extended& a, const Extended& b) { return mpfr_greater_p(a.get(), b.get()); }

inline bool isNaN(const Extended& x) { return mpfr_nan_p(x.get()); }
inline bool isFinite(const Extended& x) { return mpfr_number_p(x.get()); }
inline bool signBit(const Extended& x) { return mpfr_signbit(x.get()); }

Extended extendedLog2(const Extended& x);
Extended extendedExp2(const Extended& x);
Extended extendedLn(const Extended& x);
Extended extendedSqrt(const Extended& x);

inline float nearestSingle(const Extended& x) { return mpfr_get_flt(x.get(), MPFR_RNDN); }

// |x| < 2^-149: zero, or an exponent (of a significand in [1/2, 1)) of -149
// or less.
inline bool belowSmallestSubnormal(const Extended& x) {
  return mpfr_zero_p(x.get()) || (mpfr_regular_p(x.get()) && mpfr_get_exp(x.get()) <= -149);
}

}  // namespace torvex
