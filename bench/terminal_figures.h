#pragma once

namespace torvex::bench {

// Counts the bytes the terminal renderer writes and adds their figures.
void measureTerminalFigures();

}  // namespace torvex::bench
