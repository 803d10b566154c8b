// One digit field: formatField for "###.###", and a whole one-field template
// line written into the cell screen.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/number_template.h"

namespace {

using namespace torvex;

constexpr std::size_t kValueCount = 4096;

std::uint64_t nextRandom(std::uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return state >> 16;
}

// Both signs, spread evenly over the magnitudes of the results page, 1E-4 to
// 1E6, so that fitting, "%" and exponent forms all occur.
std::vector<float> resultMagnitudes() {
  std::vector<float> values;
  std::uint64_t state = 7;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    double exponent = -4.0 + 10.0 * double(nextRandom(state) % 1000000) / 1e6;
    float value = static_cast<float>(std::pow(10.0, exponent));
    values.push_back(i % 2 ? -value : value);
  }
  return values;
}

// Every finite bit pattern equally likely: mostly tiny or huge values.
std::vector<float> allMagnitudes() {
  std::vector<float> values;
  std::uint64_t state = 11;
  while (values.size() < kValueCount) {
    float value = std::bit_cast<float>(static_cast<std::uint32_t>(nextRandom(state)));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

void formatFieldOver(benchmark::State& state, const std::vector<float>& values) {
  const DigitField field{3, true, 3};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatField(field, values[i]));
    i = (i + 1) % values.size();
  }
}

void BM_FormatFieldResultMagnitudes(benchmark::State& state) { formatFieldOver(state, resultMagnitudes()); }
BENCHMARK(BM_FormatFieldResultMagnitudes);

void BM_FormatFieldAllMagnitudes(benchmark::State& state) { formatFieldOver(state, allMagnitudes()); }
BENCHMARK(BM_FormatFieldAllMagnitudes);

// The frequency line of the results page, start of the row to its line end.
void BM_TemplateLineFrequency(benchmark::State& state) {
  std::vector<float> values = resultMagnitudes();
  Screen screen;
  StringSink out;
  Console console(screen, out, Console::Mode::screen);
  std::size_t i = 0;
  for (auto _ : state) {
    console.setCursor(1, 1);
    printTemplateLine(console, "                         Frequency =   ###.### MHz", {values[i]});
    i = (i + 1) % values.size();
  }
  benchmark::DoNotOptimize(screen.cell(1, 40));
}
BENCHMARK(BM_TemplateLineFrequency);

}  // namespace
