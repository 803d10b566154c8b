#include "platform/web/page_keyboard.h"

#include "platform/web/page_bridge.h"

namespace torvex {

// A wait with a time limit gives the browser one turn of up to that long.
DecodingKeyboard::Input PageKeyboard::read(char* buffer, int timeoutMs) {
  for (;;) {
    const page::Taken taken = page::take(buffer, room());
    switch (taken.kind) {
      case page::Taken::Kind::bytes:
        return {Input::Kind::bytes, taken.count, taken.eventEnded};
      case page::Taken::Kind::breakKey:
        return {Input::Kind::breakKey};
      case page::Taken::Kind::nothing:
        break;
    }
    if (timeoutMs == 0) return {};
    page::waitInput(timeoutMs);
    if (timeoutMs > 0) timeoutMs = 0;
  }
}

void PageKeyboard::dropInput() { page::discardInput(); }

}  // namespace torvex
