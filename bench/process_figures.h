#pragma once

#include <sys/types.h>

namespace torvex::bench {

// Starts the binary on a new 25 by 80 pseudo-terminal with an empty
// environment; `master` is the terminal's side.
pid_t startOnTerminal(const char* binary, int& master);

// Runs the torvex binary at `binary` and adds its figures.
void measureProcessFigures(const char* binary);

// Only the redirected batch: passes per second (held to `passesTarget`)
// and peak memory.
void measureBatchFigures(const char* binary, double passesTarget);

}  // namespace torvex::bench
