// Waiting on a descriptor while signals may come.
#pragma once

#include <functional>

#include "platform/protocol/wait_hooks.h"

namespace torvex {

// Waits until `fd` reports one of `events` (poll's bits) or `timeoutMs`
// milliseconds pass (-1: no limit), calling `actOnSignals` before the wait
// and after every signal. Returns the descriptor's poll bits, 0 after the
// time. A negative `fd` waits for the time alone.
short waitFor(int fd, short events, int timeoutMs, const std::function<void()>& actOnSignals);

// The short pause before the last key wait of a failure report or a break:
// the picture brought up to date, then about 100 ms, signals acted on.
void shortPause(WaitHooks& hooks);

// Milliseconds on a clock that only goes forward.
long long monotonicMs();

}  // namespace torvex
