// Waiting on a descriptor while signals may come.
#pragma once

#include <functional>


namespace torvex {

// Waits until `fd` reports one of `events` (poll's bits) or `timeoutMs`
// milliseconds pass (-1: no limit), calling `actOnSignals` before the wait
// and after every signal. Returns the descriptor's poll bits, 0 after the
// time. A negative `fd` waits for the time alone.
short waitFor(int fd, short events, int timeoutMs, const std::function<void()>& actOnSignals);

// The same without acting on signals: returns kInterrupted as soon as one
// comes.
inline constexpr short kInterrupted = -1;
short waitUnlessSignalled(int fd, short events, int timeoutMs);

// Milliseconds on a clock that only goes forward.
long long monotonicMs();

}  // namespace torvex
