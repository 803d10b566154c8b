// Runs every benchmark, then the measurements on the real binary and on the
// terminal bytes, and prints all figures in one table with their targets.
//
// With --arithmetic-only: only the loop model's benchmarks and the
// redirected batch, for a build with another extended arithmetic.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "figures.h"
#include "loop/extended_arithmetic.h"
#include "paste_figures.h"
#include "process_figures.h"
#include "terminal_figures.h"

namespace {

// The whole chain, and the rate of the batch of passes as a ratio to the
// floor program's, by the extended arithmetic.
struct ArithmeticTargets {
  const char* arithmetic;
  double computeLoopNanoseconds;
  double batchToFloor;
};
constexpr ArithmeticTargets kArithmeticTargets[] = {
    {"x87", 1000, 0.95},
    {"binary128", 5000, 0.6},
    {"mpfr", 25000, 0.15},
};

const ArithmeticTargets& arithmeticTargets() {
  for (const ArithmeticTargets& t : kArithmeticTargets)
    if (std::strcmp(t.arithmetic, torvex::kArithmeticName) == 0) return t;
  return kArithmeticTargets[0];
}

// Targets for the timed benchmarks, by a part of their name.
struct TimedTarget {
  const char* namePart;
  double nanoseconds;
};
const TimedTarget kTimedTargets[] = {
    {"ComputeLoop", arithmeticTargets().computeLoopNanoseconds},
    {"Field", 150},
    {"convertTypicalAnswer", 150},
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      double target = 0;
      for (const TimedTarget& t : kTimedTargets)
        if (name.find(t.namePart) != std::string::npos) target = t.nanoseconds;
      if (name.find("Loop") != std::string::npos)
        name += std::string(" [") + torvex::kArithmeticName + "]";
      double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit);
      torvex::bench::addFigure({name, ns, "ns", target, true, ""});
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool arithmeticOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--arithmetic-only") == 0)
      arithmeticOnly = true;
    else
      args.push_back(argv[i]);
  }
  std::string loopFilter = "--benchmark_filter=Loop";
  if (arithmeticOnly) args.push_back(loopFilter.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (arithmeticOnly) {
    torvex::bench::measureBatchFigures(TORVEX_BINARY, arithmeticTargets().batchToFloor);
  } else {
    torvex::bench::measureTerminalFigures();
    torvex::bench::measureProcessFigures(TORVEX_BINARY, arithmeticTargets().batchToFloor);
    torvex::bench::measurePasteFigures(TORVEX_BINARY);
  }
  // Non-zero when a figure missed its target.
  return torvex::bench::printFigures() ? 0 : 1;
}
