/*
 * Turns control events, crashes and size changes into a few shared notes, and holds what is needed
 * to put the console back. The control handler queues a break key or records an ending, then
 * signals wake; the waits learn what came through takeBreakKey, ending and takeResize. For an
 * ending the handler stays blocked until finished sets done or the time runs out. install has to
 * come first, since it creates both events.
 */
#include "platform/windows/control.h"

#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>

#include "console/key_codes.h"

namespace torvex::control {

namespace {

// How long a control event that ends the run waits for the run to put the
// console back itself (Windows allows a closed window 5 s).
constexpr DWORD kEndingWaitMs = 1500;
constexpr std::size_t kMostBreakKeys = 64;

HANDLE wake = nullptr;
HANDLE done = nullptr;
volatile LONG endingSignal = 0;
volatile LONG resized = 0;
volatile LONG consoleKeys = 0;
std::mutex breakKeysLock;
std::deque<Key> breakKeys;

volatile LONG armed = 0;
ConsoleModes* restoreModes = nullptr;
HANDLE restoreDisplay = nullptr;
char restoreBytes[TerminalModes::kMostCrashBytes];
DWORD restoreLength = 0;

void putBack() {
  // The exchange lets one caller through: when a crash and a timed-out control event meet, the
  // second finds 0 and leaves, so the restore does not run twice.
  if (InterlockedExchange(&armed, 0) == 0) return;
  if (restoreModes) restoreModes->restore();
  if (restoreDisplay && restoreLength > 0) {
    DWORD written = 0;
    WriteFile(restoreDisplay, restoreBytes, restoreLength, &written, nullptr);
  }
}

void queueBreakKey(Key key) {
  std::lock_guard<std::mutex> hold(breakKeysLock);
  if (breakKeys.size() < kMostBreakKeys) breakKeys.push_back(key);
}

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (consoleKeys) {
        queueBreakKey(event == CTRL_C_EVENT ? keys::kCtrlC : keys::kCtrlBreak);
        SetEvent(wake);
        // TRUE stops the event here; FALSE would pass it to the default handler, which ends the
        // process.
        return TRUE;
      }
      noteEnding(kInterrupt);
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      noteEnding(kHangUp);
      break;
    default:
      return FALSE;
  }
  // The run puts the console back and ends the process; if it cannot in
  // time (a read that blocks, say), the console is put back from here and
  // the default handler ends the process.
  if (WaitForSingleObject(done, kEndingWaitMs) != WAIT_OBJECT_0) putBack();
  return FALSE;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
  putBack();
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

void onAbort(int) {
  putBack();
  TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace

void install() {
  // wake resets itself as it releases a wait, while done stays set, so a control event that comes
  // after finished does not wait either.
  wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
  SetUnhandledExceptionFilter(onCrash);
  std::signal(SIGABRT, onAbort);
}

HANDLE wakeEvent() { return wake; }

void keysFromConsole() { InterlockedExchange(&consoleKeys, 1); }

std::optional<Key> takeBreakKey() {
  std::lock_guard<std::mutex> hold(breakKeysLock);
  if (breakKeys.empty()) return std::nullopt;
  Key key = breakKeys.front();
  breakKeys.pop_front();
  return key;
}

int ending() { return static_cast<int>(endingSignal); }

void noteEnding(int signal) {
  // The first ending stays: with 2 stored, a later 1 changes nothing and ending still gives 2.
  InterlockedCompareExchange(&endingSignal, signal, 0);
  if (wake) SetEvent(wake);
}

void noteResize() { InterlockedExchange(&resized, 1); }
bool takeResize() { return InterlockedExchange(&resized, 0) != 0; }

void prepareRestore(ConsoleModes* modes, HANDLE display, std::string_view bytes) {
  // Disarmed while the fields change, so that a crash in between does not write half-replaced
  // bytes; the earlier state then comes back, armed or not.
  const LONG wasArmed = InterlockedExchange(&armed, 0);
  restoreModes = modes;
  restoreDisplay = display;
  restoreLength = static_cast<DWORD>(std::min(bytes.size(), sizeof restoreBytes));
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  InterlockedExchange(&armed, wasArmed);
}

void arm() { InterlockedExchange(&armed, 1); }
void disarm() { InterlockedExchange(&armed, 0); }

void putBackNow() { putBack(); }

void finished() {
  disarm();
  if (done) SetEvent(done);
}

}  // namespace torvex::control
