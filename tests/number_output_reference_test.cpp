// formatField against the long-hand reference over a million values of all
// magnitudes and both signs, in the four field shapes of the templates.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numbers/decimal_form.h"
#include "numbers/field_format.h"
#include "exact_decimal_reference.h"

namespace torvex {
namespace {

struct Shape {
  const char* text;
  DigitField field;
};
const Shape kShapes[] = {
    {"##.###", {2, true, 3}},
    {"###.###", {3, true, 3}},
    {"####.###", {4, true, 3}},
    {"#####.###", {5, true, 3}},
};

// The SplitMix64 generator: the state moves on by a fixed odd step and the result is mixed from
// it. The caller keeps the state, so a fixed seed gives the same samples on each run.
std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Appends 1 + 2 * each values: the value itself and the nearest floats below and above it, one
// step further out each time.
void addWithNeighbours(std::vector<float>& values, float value, int each) {
  float down = value, up = value;
  values.push_back(value);
  for (int i = 0; i < each; ++i) {
    down = std::nextafter(down, -INFINITY);
    up = std::nextafter(up, INFINITY);
    values.push_back(down);
    values.push_back(up);
  }
}

// Finite values spread evenly over the bit patterns (every magnitude, both
// signs, subnormals), random patterns, and values around the places where
// printing changes: ties at the third decimal and the edges of the fields.
std::vector<float> sampleValues() {
  std::vector<float> values;
  std::uint64_t seed = 20240611;
  constexpr std::uint64_t kSpread = 640'000;
  for (std::uint64_t i = 0; i < kSpread; ++i) {
    // The even step is 2^32 / 640000, about 6711 patterns, and the random part below 7000 covers
    // the whole gap. Near the end the sum can pass 2^32; the cast then wraps it to a small
    // pattern.
    auto bits = static_cast<std::uint32_t>((i << 32) / kSpread + nextRandom(seed) % 7000);
    values.push_back(std::bit_cast<float>(bits));
  }
  for (int i = 0; i < 100'000; ++i) values.push_back(std::bit_cast<float>(std::uint32_t(nextRandom(seed))));
  for (int i = 0; i < 80'000; ++i) {
    // An odd number over 2000 lies halfway between two thousandths: 1234 gives 2469 / 2000 =
    // 1.2345. The cast to float may move it off the tie, so the neighbours on both sides are added
    // too.
    double tie = (2.0 * double(nextRandom(seed) % 200'000'000) + 1) / 2000.0;
    addWithNeighbours(values, static_cast<float>(i % 2 ? -tie : tie), 1);
  }
  for (double edge = 1; edge <= 1E12; edge *= 10) {
    for (double offset : {-0.0005, 0.0, 0.0005}) {
      addWithNeighbours(values, static_cast<float>(edge + offset), 300);
      addWithNeighbours(values, static_cast<float>(-(edge + offset)), 300);
    }
  }
  std::erase_if(values, [](float v) { return !std::isfinite(v); });
  return values;
}

// The unoptimized build (the sanitizer run) checks every eighth value only.
#ifdef __OPTIMIZE__
constexpr std::size_t kSampleStep = 1;
#else
constexpr std::size_t kSampleStep = 8;
#endif

// The exact decimal is worked out once per value and shared by both tests and all four shapes.
struct Sample {
  float value;
  reference::Decimal exact;
};

class NumberOutputReferenceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<float> values = sampleValues();
    // Guards the size of the full list, before kSampleStep thins it. The parts add up to 640000 +
    // 100000 + 240000 + 46878 = 1026878, less the infinities and NaNs removed.
    ASSERT_GE(values.size(), 1'000'000u);
    samples_ = new std::vector<Sample>;
    for (std::size_t i = 0; i < values.size(); i += kSampleStep)
      samples_->push_back({values[i], reference::exactDecimal16(values[i])});
  }
  static void TearDownTestSuite() {
    delete samples_;
    samples_ = nullptr;
  }
  static const std::vector<Sample>& samples() { return *samples_; }

 private:
  static std::vector<Sample>* samples_;
};
std::vector<Sample>* NumberOutputReferenceTest::samples_ = nullptr;

TEST_F(NumberOutputReferenceTest, FourShapesMatchTheLongHandReference) {
  int mismatches = 0;
  for (const Sample& sample : samples()) {
    for (const Shape& shape : kShapes) {
      std::string expected = reference::fieldText(sample.exact, shape.field.before, true, shape.field.decimals);
      std::string printed = formatField(shape.field, sample.value);
      // The count goes up only on a mismatch, since && stops at equal texts. The first 20 are
      // described; later ones are only counted, and the check after the loops reports the total.
      if (printed != expected && ++mismatches <= 20) {
        ADD_FAILURE() << shape.text << " bits 0x" << std::hex << std::bit_cast<std::uint32_t>(sample.value)
                      << std::dec << " (" << sample.value << "): printed \"" << printed << "\", expected \""
                      << expected << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(NumberOutputReferenceTest, DecimalFormMatchesTheReference) {
  for (const Sample& sample : samples()) {
    const reference::Decimal& exact = sample.exact;
    // ASSERT ends the test at the first wrong value. The parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    ASSERT_EQ(decimalForm(sample.value), (DecimalForm{exact.negative, DigitString(exact.digits), exact.point}))
        << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(sample.value);
  }
}

}  // namespace
}  // namespace torvex
