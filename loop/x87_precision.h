// The precision the x87 rounds its results to. Runtimes and systems start
// processes with different settings (53-bit significands on some), so the
// program sets it itself before any arithmetic.
#pragma once

namespace torvex {

// From here on the x87 rounds to 64-bit significands, the extended format
// of the loop model; elsewhere than on x86 it does nothing.
void useFullX87Precision();

}  // namespace torvex
