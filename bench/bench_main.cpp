// Runs every benchmark, then the measurements on the real binary and on the
// terminal bytes, and prints all figures in one table with their targets.
#include <benchmark/benchmark.h>

#include <string>

#include "figures.h"
#include "paste_figures.h"
#include "process_figures.h"
#include "terminal_figures.h"

namespace {

// Targets for the timed benchmarks, by a part of their name.
struct TimedTarget {
  const char* namePart;
  double nanoseconds;
};
constexpr TimedTarget kTimedTargets[] = {
    {"ComputeLoop", 1000},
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
      double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit);
      torvex::bench::addFigure({name, ns, "ns", target, true, ""});
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  torvex::bench::measureTerminalFigures();
  torvex::bench::measureProcessFigures(TORVEX_BINARY);
  torvex::bench::measurePasteFigures(TORVEX_BINARY);
  torvex::bench::printFigures();
  return 0;
}
