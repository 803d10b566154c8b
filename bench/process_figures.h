#pragma once

namespace torvex::bench {

// Runs the torvex binary at `binary` and adds its figures.
void measureProcessFigures(const char* binary);

// Only the redirected batch: passes per second (held to `passesTarget`)
// and peak memory.
void measureBatchFigures(const char* binary, double passesTarget);

}  // namespace torvex::bench
