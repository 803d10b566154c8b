/*
 * Polls a descriptor together with the signals' wake pipe, against a deadline fixed once at the
 * start, so that neither an interrupted poll nor a signal lengthens the wait.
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

short waitFor(int fd, short events, int timeoutMs, const std::function<void()>& actOnSignals) {
  long long deadline = timeoutMs < 0 ? -1 : monotonicMs() + timeoutMs;
  for (;;) {
    actOnSignals();
    int left = -1;
    if (deadline >= 0) {
      long long remaining = deadline - monotonicMs();
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
    pollfd fds[2] = {{fd, events, 0}, {signals::wakeDescriptor(), POLLIN, 0}};
    int ready = poll(fds, 2, left);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return POLLERR;
    }
    // Looked at before the descriptor's own bits, so that the callback runs first; a descriptor
    // that is ready stays so for the next poll.
    if (fds[1].revents) {
      signals::drainWake();
      continue;
    }
    if (fds[0].revents) return fds[0].revents;
    if (ready == 0 && left >= 0) return 0;
  }
}

}  // namespace torvex
