#include "numbers/decimal_rounding.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace torvex {
namespace {

// The same chain of roundings worked by MPFR: the exact decimal rounded to
// 64 bits, to 53, then to a Single, each to nearest with ties to even.
std::optional<float> reference(std::uint64_t significand, int exponent) {
  std::string text = std::to_string(significand) + "e" + std::to_string(exponent);
  mpfr_t x;
  mpfr_init2(x, 64);
  mpfr_set_str(x, text.c_str(), 10, MPFR_RNDN);
  mpfr_prec_round(x, 53, MPFR_RNDN);
  bool tooLarge = mpfr_cmp_d(x, 0x1.ffffffp127) >= 0;
  bool belowSmallest = mpfr_cmp_d(x, 0x1p-149) < 0;
  float single = mpfr_get_flt(x, MPFR_RNDN);
  mpfr_clear(x);
  if (tooLarge) return std::nullopt;
  if (belowSmallest) return 0.0f;
  return single;
}

std::string describe(std::optional<float> value) {
  if (!value) return "too large";
  char text[48];
  std::snprintf(text, sizeof text, "%a (0x%08X)", static_cast<double>(*value), std::bit_cast<std::uint32_t>(*value));
  return text;
}

TEST(DecimalToSingleTest, NamedCases) {
  struct Case {
    const char* what;
    std::uint64_t significand;
    int exponent;
    std::optional<float> single;
  };
  const Case cases[] = {
      {"one", 1, 0, 1.0f},
      {"a tenth", 1, -1, 0.1f},
      {"14.2", 142, -1, 14.2f},
      {"the largest Single", 34028234663852886, 22, std::numeric_limits<float>::max()},
      {"below the overflow threshold", 34028235677973362, 22, std::numeric_limits<float>::max()},
      // Below the threshold, but its double is the threshold itself.
      {"within half a double of the threshold", 34028235677973365, 22, std::nullopt},
      {"the overflow threshold", 34028235677973366, 22, std::nullopt},
      {"10^39", 1, 39, std::nullopt},
      {"the smallest subnormal", 1401298464324817, -60, std::numeric_limits<float>::denorm_min()},
      {"half the smallest subnormal", 7006492321624085, -61, 0.0f},
      // Below 2^-149, but its double is 2^-149 itself.
      {"within half a double of 2^-149", 14012984643248170, -61, std::numeric_limits<float>::denorm_min()},
      {"10^-46", 1, -46, 0.0f},
      // The widest values the conversion builds (see wide_integer.h).
      {"18 digits at 10^-63", 999'999'999'999'999'999, -63, 0.0f},
      {"19 digits at 10^-64", 9'999'999'999'999'999'999u, -64, 0.0f},
      {"18 digits at 10^-62", 999'999'999'999'999'999, -62, 7 * std::numeric_limits<float>::denorm_min()},
      {"19 digits at 10^19", 9'999'999'999'999'999'999u, 19, 1E38f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(decimalToSingle(c.significand, c.exponent)), describe(c.single)) << c.what;
    EXPECT_EQ(describe(reference(c.significand, c.exponent)), describe(c.single)) << c.what << " (reference)";
  }
}

// Every power of ten a Single can reach and some beyond, with significands
// of every length up to the 19 digits the function takes, against MPFR.
TEST(DecimalToSingleTest, AgreesWithTheReferenceOverTheRange) {
  const std::uint64_t significands[] = {
      1, 5, 9, 17, 99, 255, 1023, 16'777'215, 16'777'217, 33'554'431, 123'456'789, 4'294'967'295,
      9'007'199'254'740'993, 100'000'000'000'000'001, 999'999'999'999'999'999, 1'000'000'000'000'000'000,
      9'223'372'036'854'775'807, 9'223'372'036'854'775'808u, 9'999'999'999'999'999'999u,
      // near halfway points of Singles and of doubles
      1'000'000'059'604'644'775, 3'402'823'567'797'336'6, 11'754'942'807'573'643,
  };
  for (std::uint64_t significand : significands) {
    for (int exponent = -66; exponent <= 40; ++exponent) {
      EXPECT_EQ(describe(decimalToSingle(significand, exponent)), describe(reference(significand, exponent)))
          << significand << "e" << exponent;
    }
  }
}

}  // namespace
}  // namespace torvex
