#pragma once

namespace torvex::bench {

// Pastes 20 MB into the torvex binary at `binary` on a pseudo-terminal and
// adds its peak memory and the time it takes the paste.
void measurePasteFigures(const char* binary);

}  // namespace torvex::bench
