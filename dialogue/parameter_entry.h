// Asking for the five values of a pass, each checked and asked again until
// it is acceptable, with the one-tenth-wavelength hint after the frequency.
#pragma once

#include "console/console.h"
#include "console/line_input.h"
#include "loop/loop_model.h"

namespace torvex {

LoopInputs enterParameters(Console& console, LineInput& input);

}  // namespace torvex
