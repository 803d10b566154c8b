// The time of one computeLoop (the whole chain of the loop model, a typical
// loop), with no benchmark framework, so that the web build runs it under
// node and in the browser's page, and the Windows build under Wine, as the
// native build runs it (tools/bench-web and tools/test-windows print the
// figures side by side). The x87 rounds as in the program.
#include <chrono>
#include <cstdio>

#include "loop/extended_arithmetic.h"
#include "loop/loop_model.h"
#include "loop/x87_precision.h"

int main() {
  torvex::useFullX87Precision();
  const torvex::LoopInputs in{14.2f, 3, 0.75f, 0, 100};
  volatile float sink = 0;
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    constexpr int kLoops = 2000;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kLoops; ++i) sink = sink + torvex::computeLoop(in).efficiency;
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kLoops;
    if (ns < best) best = ns;
  }
  std::printf("computeLoop [%s]: %.0f ns\n", torvex::kArithmeticName, best);
  return 0;
}
