// Waiting on a handle while control events may come.
#pragma once

#include <windows.h>

#include "platform/protocol/wait_hooks.h"

namespace torvex {

// Waits until `handle` is signalled or `timeoutMs` pass (-1: no limit),
// calling the hooks' actOnSignals before the wait and after every control
// event. Returns whether the handle was signalled. A null `handle` waits
// for the time alone. With `untilEvent` a control event or a size change
// also ends the wait (a break key may have come with it).
bool waitFor(HANDLE handle, int timeoutMs, WaitHooks& hooks, bool untilEvent = false);

}  // namespace torvex
