// The whole chain of the loop model for a typical loop and for a very thick
// conductor (negative inductance), one pass each.
#include <benchmark/benchmark.h>

#include "loop/loop_model.h"

namespace {

void BM_ComputeLoop(benchmark::State& state) {
  torvex::LoopInputs in{14.2f, 3, 0.75f, 0, 100};
  for (auto _ : state) {
    benchmark::DoNotOptimize(in);
    torvex::LoopResults results = torvex::computeLoop(in);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_ComputeLoop);

void BM_ComputeLoopThickConductor(benchmark::State& state) {
  torvex::LoopInputs in{300, 1.04f, 100, 1000, 1500};
  for (auto _ : state) {
    benchmark::DoNotOptimize(in);
    torvex::LoopResults results = torvex::computeLoop(in);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_ComputeLoopThickConductor);

void BM_LoopGeometry(benchmark::State& state) {
  float diameterFeet = 22;
  for (auto _ : state) {
    benchmark::DoNotOptimize(diameterFeet);
    benchmark::DoNotOptimize(torvex::loopGeometry(14.2f, diameterFeet));
  }
}
BENCHMARK(BM_LoopGeometry);

}  // namespace
