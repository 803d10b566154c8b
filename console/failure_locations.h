// The places in the console services that can end the run with a failure
// report, and the fixed location each one reports (the loop model's are in
// loop/model_failure_locations.h).
#pragma once

#include "base/program_end.h"

namespace torvex::failureAt {

inline constexpr FailureLocation kInputPastEnd{0x1000, 0x0042};
inline constexpr FailureLocation kTemplateWithoutField{0x1000, 0x0118};
inline constexpr FailureLocation kTemplateFieldTooWide{0x1000, 0x011C};

}  // namespace torvex::failureAt
