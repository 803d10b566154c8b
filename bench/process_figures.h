#pragma once

#include <sys/types.h>

namespace torvex::bench {

// Starts the binary on a new 25 by 80 pseudo-terminal with an empty
// environment; `master` is the terminal's side.
pid_t startOnTerminal(const char* binary, int& master, const char* argument = nullptr);

// Runs the torvex binary at `binary` and adds its figures.
void measureProcessFigures(const char* binary, double floorRatioTarget);

// Only the redirected batch: passes per second, their ratio to the floor's
// (held to `floorRatioTarget`), and peak memory.
void measureBatchFigures(const char* binary, double floorRatioTarget);

}  // namespace torvex::bench
