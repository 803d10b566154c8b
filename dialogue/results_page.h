// The results page: 23 labelled lines of the entered and derived values.
#pragma once

#include "console/console.h"
#include "loop/loop_model.h"

namespace torvex {

void printResultsPage(Console& console, const LoopInputs& inputs, const LoopResults& results);

}  // namespace torvex
