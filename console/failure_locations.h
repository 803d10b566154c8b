// Every place that can end the run with a failure report, and the fixed
// location each one reports. A given failing operation always shows the same
// location.
#pragma once

#include "console/program_end.h"

namespace torvex::failureAt {

inline constexpr FailureLocation inputPastEnd{0x1000, 0x0042};
inline constexpr FailureLocation templateWithoutField{0x1000, 0x0118};
inline constexpr FailureLocation templateFieldTooWide{0x1000, 0x011C};

// --- loop model: one location for each failing operation of each step ---
// (entries below are owned by the loop model)

}  // namespace torvex::failureAt
