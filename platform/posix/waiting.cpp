/*
 * Polls a descriptor together with the signals' wake descriptor until a deadline on the monotonic
 * clock. Both public waits share one loop and differ in the callback it runs after a signal: one
 * acts and goes on, the other ends the wait.
 */
#include "platform/posix/waiting.h"

#include <errno.h>
#include <poll.h>
#include <time.h>

#include "platform/posix/signals.h"

namespace torvex {

long long monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

namespace {

// Calls `goOn` after every signal; returns kInterrupted once it says no.
short waitWhile(int fd, short events, int timeoutMs, const std::function<bool()>& goOn) {
  // The deadline is fixed once, so signals do not lengthen the wait: 500 ms interrupted after 200
  // polls again for the 300 left.
  long long deadline = timeoutMs < 0 ? -1 : monotonicMs() + timeoutMs;
  for (;;) {
    int left = -1;
    if (deadline >= 0) {
      long long remaining = deadline - monotonicMs();
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
    pollfd fds[2] = {{fd, events, 0}, {signals::wakeDescriptor(), POLLIN, 0}};
    int ready = poll(fds, 2, left);
    if (ready < 0 && errno != EINTR) return POLLERR;
    // Looked at before the descriptor's own bits, so a signal goes first; input that is ready too
    // is found by the next poll.
    if (ready < 0 || fds[1].revents) {
      signals::drainWake();
      if (!goOn()) return kInterrupted;
      continue;
    }
    if (fds[0].revents) return fds[0].revents;
    if (ready == 0 && left >= 0) return 0;
  }
}

}  // namespace

short waitFor(int fd, short events, int timeoutMs, const std::function<void()>& actOnSignals) {
  actOnSignals();
  return waitWhile(fd, events, timeoutMs, [&actOnSignals] {
    actOnSignals();
    return true;
  });
}

short waitUnlessSignalled(int fd, short events, int timeoutMs) {
  return waitWhile(fd, events, timeoutMs, [] { return false; });
}

}  // namespace torvex
