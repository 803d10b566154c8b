#pragma once

namespace torvex::bench {

// Runs the torvex binary at `binary` and adds its figures.
void measureProcessFigures(const char* binary);

}  // namespace torvex::bench
