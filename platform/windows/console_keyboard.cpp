/*
 * Turns console input records into a queue of keys that the key calls take from the front. Reading
 * gathers break keys held by control, then takes records in batches until a key is queued or, for
 * a call that must not wait, none are left. A console that cannot be read ends the run with a
 * thrown hang-up.
 */
#include "platform/windows/console_keyboard.h"

#include "base/program_end.h"
#include "platform/windows/control.h"
#include "platform/windows/waiting.h"

namespace torvex {

namespace {
constexpr DWORD kRecordsAtOnce = 128;
// A key wait wakes this often to let the hooks look at the window's size,
// which a console may change without an event (its buffer unchanged).
constexpr int kWindowLookMs = 200;
}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, WaitHooks& hooks) : SessionKeyboard(hooks), input_(input) {
  control::keysFromConsole();
}

void ConsoleKeyboard::takeBreakKeys() {
  while (std::optional<Key> key = control::takeBreakKey()) keys_.push_back(*key);
}

void ConsoleKeyboard::readEvents(bool block) {
  for (;;) {
    takeBreakKeys();
    if (!keys_.empty()) return;
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting)) throw SignalEnding{control::kHangUp};
    if (waiting == 0) {
      // Returns with keys_ still empty, so a caller that passes false must check before takeFirst.
      if (!block) return;
      waitFor(input_, kWindowLookMs, hooks_, true);
      continue;
    }
    INPUT_RECORD records[kRecordsAtOnce];
    DWORD read = 0;
    // ReadConsoleInputW waits when there are no records; the count above keeps a non-blocking call
    // from stopping here.
    if (!ReadConsoleInputW(input_, records, kRecordsAtOnce, &read)) throw SignalEnding{control::kHangUp};
    for (DWORD i = 0; i < read; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        control::noteResize();
        continue;
      }
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const ConsoleKeyEvent event{key.bKeyDown != FALSE, key.wVirtualKeyCode, key.dwControlKeyState,
                                  static_cast<char16_t>(key.uChar.UnicodeChar)};
      if (std::optional<Key> pressed = events_.take(event)) {
        // A press with a repeat count of 3 queues three keys; a release that yields a key, or a
        // count of 0, queues one.
        const WORD times = key.bKeyDown && key.wRepeatCount > 0 ? key.wRepeatCount : 1;
        keys_.insert(keys_.end(), times, *pressed);
      }
    }
    hooks_.actOnSignals();
  }
}

Key ConsoleKeyboard::takeFirst() {
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<Key> ConsoleKeyboard::keyAtHand() {
  readEvents(false);
  if (keys_.empty()) return std::nullopt;
  return takeFirst();
}

Key ConsoleKeyboard::nextKey() {
  readEvents(true);
  return takeFirst();
}

bool ConsoleKeyboard::keyWaiting() {
  if (keys_.empty()) readEvents(false);
  return !keys_.empty();
}

void ConsoleKeyboard::discardKeys() {
  FlushConsoleInputBuffer(input_);
  keys_.clear();
  // Break keys are held outside the console's buffer, so the flush alone would leave them for the
  // next read.
  while (control::takeBreakKey()) {
  }
}

}  // namespace torvex
