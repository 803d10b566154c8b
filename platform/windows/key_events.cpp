#include "platform/windows/key_events.h"

#include <windows.h>

#include "console/key_codes.h"
#include "platform/protocol/cp437.h"

namespace torvex {

namespace {

constexpr std::uint32_t kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr std::uint32_t kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr char16_t kDelete = 0x7F;

std::uint8_t modifiersOf(std::uint32_t controlKeys) {
  std::uint8_t mods = 0;
  if (controlKeys & SHIFT_PRESSED) mods |= kShift;
  if (controlKeys & kCtrlKeys) mods |= kCtrl;
  if (controlKeys & kAltKeys) mods |= kAlt;
  return mods;
}

bool isModifierKey(std::uint16_t vk) {
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
    case VK_LWIN: case VK_RWIN:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// The keys whose own character is a control code: they stay themselves
// whatever character comes with them (Ctrl+Enter gives 10, Ctrl+Tab 9).
bool hasOwnControlCode(std::uint16_t vk) {
  return vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_CANCEL;
}

// A character of the control codes 1-31 (NUL is no character).
bool isControlCode(char16_t c) { return c >= 0x01 && c < 0x20; }

// The keys that are named whatever character the console gives with them.
std::optional<SpecialKey> namedKey(std::uint16_t vk) {
  switch (vk) {
    case VK_UP: return SpecialKey::up;
    case VK_DOWN: return SpecialKey::down;
    case VK_LEFT: return SpecialKey::left;
    case VK_RIGHT: return SpecialKey::right;
    case VK_HOME: return SpecialKey::home;
    case VK_END: return SpecialKey::end;
    case VK_PRIOR: return SpecialKey::pageUp;
    case VK_NEXT: return SpecialKey::pageDown;
    case VK_INSERT: return SpecialKey::insert;
    case VK_DELETE: return SpecialKey::del;
    case VK_SNAPSHOT: return SpecialKey::printScreen;
    default: return std::nullopt;
  }
}

// A character the console gave, as the key of the PC character set.
Key characterKey(char32_t cp, std::uint8_t mods) {
  std::optional<std::uint8_t> code;
  if (cp < 0x20 || cp == kDelete) code = static_cast<std::uint8_t>(cp);
  else code = cp437Code(cp);
  if (!code) return keys::kUnknown;
  // AltGr is Ctrl with Alt: the character it gives is the key.
  if ((mods & kAlt) && !(mods & kCtrl)) return Key::named(SpecialKey::altCharacter, kAlt, *code);
  if (*code == code::kNul) return Key::named(SpecialKey::ctrl2);
  return Key::character(*code);
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A digit key of the keypad, with NumLock on or off (off, the keypad's keys
// are the named keys without ENHANCED_KEY).
bool isKeypadDigit(const ConsoleKeyEvent& event) {
  if (event.virtualKey >= VK_NUMPAD0 && event.virtualKey <= VK_NUMPAD9) return true;
  if (event.controlKeys & ENHANCED_KEY) return false;
  switch (event.virtualKey) {
    case VK_INSERT: case VK_END: case VK_DOWN: case VK_NEXT: case VK_LEFT:
    case VK_CLEAR: case VK_RIGHT: case VK_HOME: case VK_UP: case VK_PRIOR:
      return true;
    default:
      return false;
  }
}
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::optional<Key> consoleKey(const ConsoleKeyEvent& event) {
  const std::uint16_t vk = event.virtualKey;
  if (!event.keyDown) {
    // Alt with digits typed on the keypad: the character comes with Alt's release.
    if (vk == VK_MENU && event.character != 0 && !isSurrogate(event.character))
      return characterKey(event.character, 0);
    return std::nullopt;
  }
  const std::uint8_t mods = modifiersOf(event.controlKeys);
  // A control code is its control key whatever the virtual key: Wine's
  // console under X gives Ctrl+T as Scroll Lock with 0x14 and Ctrl+U as
  // Ctrl+Print Screen with 0x15, and remote desktops and some layouts give
  // such codes with keys of their own.
  if (isControlCode(event.character) && !hasOwnControlCode(vk)) return characterKey(event.character, mods);
  if (isModifierKey(vk)) return std::nullopt;
  if (std::optional<SpecialKey> named = namedKey(vk)) return Key::named(*named, mods);
  if (vk >= VK_F1 && vk <= VK_F12)
    return Key::named(SpecialKey::function, mods, static_cast<std::uint8_t>(vk - VK_F1 + 1));
  if (vk == VK_CANCEL) return keys::kCtrlBreak;  // Ctrl+Break
  if (vk == VK_TAB) {
    if (mods & kShift) return Key::named(SpecialKey::backTab, static_cast<std::uint8_t>(mods & ~kShift));
    return mods == 0 ? keys::kTab : keys::kUnknown;
  }
  if (vk == VK_ESCAPE) return keys::kEsc;
  // Ctrl+2 (and Ctrl+Space) give no character in the console: NUL on a PC.
  if (event.character == 0 && (mods & kCtrl) && !(mods & kAlt) && (vk == '2' || vk == VK_SPACE))
    return Key::named(SpecialKey::ctrl2);
  if (event.character == 0) return keys::kUnknown;
  if (isHighSurrogate(event.character)) return std::nullopt;
  if (isSurrogate(event.character)) return keys::kUnknown;
  return characterKey(event.character, mods);
}

std::optional<Key> ConsoleKeys::take(const ConsoleKeyEvent& event) {
  if (event.virtualKey == VK_MENU) {
    const bool digits = altKeypadDigits_;
    altKeypadDigits_ = false;
    if (!event.keyDown && !digits) return std::nullopt;
  } else if (event.keyDown && (event.controlKeys & kAltKeys) && isKeypadDigit(event)) {
    altKeypadDigits_ = true;
  }
  return consoleKey(event);
}

}  // namespace torvex
