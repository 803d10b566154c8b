/*
 * Decides whether a run that is over holds its console window open, and waits there for a key.
 */
#include "platform/windows/ending_pause.h"

#include <string>

#include "platform/windows/key_events.h"

namespace torvex {

bool endsWithAPause(ConsoleApi& console, bool consoleKeysAndDisplay, bool endedByItself, bool underWine) {
  return consoleKeysAndDisplay && endedByItself && !underWine && console.consoleProcessCount() == 1;
}

void pauseAtTheEnd(ConsoleApi& console, HANDLE input, HANDLE display, HANDLE wake) {
  console.writeText(display, "\r\n" + std::string(kClosingLine));
  console.flushInput(input);
  ConsoleKeyEvent event;
  while (console.readKeyEvent(input, wake, event)) {
    // The release of a key pressed before the flush may still arrive; it does not end the wait.
    if (event.keyDown && consoleKey(event)) return;
  }
}

}  // namespace torvex
