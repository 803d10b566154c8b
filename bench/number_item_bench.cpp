// The conversion of typical answers to the parameter prompts.
#include <benchmark/benchmark.h>

#include <string_view>

#include "numbers/number_item.h"

namespace {

// Renaming this loses the 150 ns target, which the reporter finds by searching benchmark names for
// "convertTypicalAnswer".
void convertTypicalAnswer(benchmark::State& state, std::string_view answer) {
  for (auto _ : state) {
    // Keeps the compiler from dropping a conversion whose result nothing reads.
    benchmark::DoNotOptimize(torvex::convertNumberItem(answer));
  }
}

BENCHMARK_CAPTURE(convertTypicalAnswer, frequency, std::string_view("14.2"));
BENCHMARK_CAPTURE(convertTypicalAnswer, loopDiameter, std::string_view("3.5"));
BENCHMARK_CAPTURE(convertTypicalAnswer, conductor, std::string_view("0.5"));
BENCHMARK_CAPTURE(convertTypicalAnswer, power, std::string_view("1500"));
BENCHMARK_CAPTURE(convertTypicalAnswer, empty, std::string_view(""));
BENCHMARK_CAPTURE(convertTypicalAnswer, eighteenDigits, std::string_view("0.123456789012345678"));
// About 2^-126, the smallest normal Single, and the one answer here with an exponent.
BENCHMARK_CAPTURE(convertTypicalAnswer, tiny, std::string_view("1.17549435E-38"));

}  // namespace
