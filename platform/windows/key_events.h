// The key events of the Windows console (ReadConsoleInputW) as the PC keys
// the line editor knows: the named keys with Shift, Ctrl and Alt, F1-F12,
// the keypad with NumLock on and off, Ctrl with a letter or a symbol as its
// control code (a control code is that control key whatever the virtual key
// says, but for Backspace, Tab, Enter, Esc and Ctrl+Break), AltGr characters as the characters, and every other
// character through the PC character set (a character it has no code for is
// a key that produces no character code).
#pragma once

#include <cstdint>
#include <optional>

#include "console/keyboard.h"

namespace torvex {

// The fields of a KEY_EVENT_RECORD that decide the key.
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t virtualKey = 0;  // VK_*
  std::uint32_t controlKeys = 0; // dwControlKeyState: *_PRESSED, NUMLOCK_ON, ENHANCED_KEY
  char16_t character = 0;        // uChar.UnicodeChar, 0 for none
};

// The key of one press (a repeat count gives it that many times); none for
// a release, a modifier key pressed alone, or the first half of a character
// beyond the Basic Multilingual Plane. The release of Alt that carries a
// character (Alt with digits on the keypad) gives that character.
std::optional<Key> consoleKey(const ConsoleKeyEvent& event);

// The keys of the console's events one after another: consoleKey's, but the
// release of Alt gives its character only after digits were typed on the
// keypad with Alt held (Windows's Alt with keypad digits). Wine's console
// also puts the character of Alt with a letter or a digit on Alt's release
// (Windows gives no release a character), already given with the press.
class ConsoleKeys {
 public:
  std::optional<Key> take(const ConsoleKeyEvent& event);

 private:
  bool altKeypadDigits_ = false;
};

}  // namespace torvex
