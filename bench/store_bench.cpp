// The rounding of an extended result to a Single when a step stores it, over
// a mix of ordinary, zero and tiny values (eight stores per iteration).
#include <benchmark/benchmark.h>

#include "loop/extended_arithmetic.h"

namespace {

void BM_StoreSingle(benchmark::State& state) {
  constexpr torvex::FailureLocation kLocation{0x1000, 0x0000};
#if TORVEX_ARITHMETIC_X87
  // Long double literals, as the figure has always been taken with the x87.
  const torvex::Extended values[] = {14.2L, 0.0L,       1e-7L,       -3.5e20L,
                                     0x1p-149L, 0x1.8p-149L, 0x1.0001p-150L, 6.1e-3L};
#else
  const torvex::Extended values[] = {14.2, 0.0,       1e-7,       -3.5e20,
                                     0x1p-149, 0x1.8p-149, 0x1.0001p-150, 6.1e-3};
#endif
  for (auto _ : state) {
    for (torvex::Extended value : values) {
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(torvex::store(value, kLocation));
    }
  }
}
BENCHMARK(BM_StoreSingle);

}  // namespace
