/*
 * Waits on the control wake event and the caller's handle together, and after a control event
 * either waits again or returns, as the caller chose.
 */
#include "platform/windows/waiting.h"

#include "platform/windows/control.h"

namespace torvex {

bool waitFor(HANDLE handle, int timeoutMs, WaitHooks& hooks, bool untilEvent) {
  // Fixed once, so control events do not lengthen the wait.
  const ULONGLONG deadline = timeoutMs < 0 ? 0 : GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    hooks.actOnSignals();
    DWORD left = INFINITE;
    if (timeoutMs >= 0) {
      const ULONGLONG now = GetTickCount64();
      left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    // The lowest signalled index is reported, so a control event is acted on before a handle
    // signalled with it.
    HANDLE handles[2] = {control::wakeEvent(), handle};
    const DWORD count = handle ? 2 : 1;
    const DWORD result = WaitForMultipleObjects(count, handles, FALSE, left);
    if (result == WAIT_OBJECT_0) {
      if (!untilEvent) continue;
      hooks.actOnSignals();
      return false;
    }
    if (result == WAIT_OBJECT_0 + 1) return true;
    if (result == WAIT_TIMEOUT) return false;
    return true;  // a wait that fails: the read that follows says why
  }
}

}  // namespace torvex
