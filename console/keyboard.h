// Keys as the line editor sees them, and the keyboard it reads them from.
#pragma once

#include <cstdint>

namespace torvex {

// Named PC keys that produce no character code.
enum class SpecialKey : std::uint8_t {
  unknown,  // a key or sequence that is recognised as one key but not named
  up, down, left, right, home, end, pageUp, pageDown, insert, del,
  function,     // F1..F12: Key::code holds the number 1..12
  backTab,      // Shift+Tab
  ctrlBreak,
  printScreen,
  ctrl2,        // Ctrl+2 (NUL)
  altCharacter, // Alt with a character: Key::code holds the character
};

enum KeyModifier : std::uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

// One key: a character code, a named key, or the end of a redirected input.
struct Key {
  enum class Kind : std::uint8_t { character, special, endOfInput };
  Kind kind = Kind::character;
  std::uint8_t code = 0;  // the character, or the number of F1..F12, or Alt's character
  SpecialKey special = SpecialKey::unknown;
  std::uint8_t modifiers = 0;  // KeyModifier bits

  // The key that types character code `c`.
  static constexpr Key character(std::uint8_t c) { return {Kind::character, c, SpecialKey::unknown, 0}; }
  // The named key `s` with the modifiers `mods`; `code` as Key::code says.
  static constexpr Key named(SpecialKey s, std::uint8_t mods = 0, std::uint8_t code = 0) {
    return {Kind::special, code, s, mods};
  }
  // The end of a redirected input; every later wait returns it again.
  static constexpr Key endOfInput() { return {Kind::endOfInput, 0, SpecialKey::unknown, 0}; }
  bool operator==(const Key&) const = default;
};

// Where the keys come from: the terminal, a redirected input, a script.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Takes the next key, waiting for it if none is there yet. Everything
  // written so far reaches the screen before the wait blocks.
  virtual Key waitKey() = 0;
  // Whether waitKey would return at once: a key is there, or the input has
  // ended. Takes nothing.
  virtual bool keyWaiting() = 0;
  // Drops the keys that are waiting to be taken (typed ahead, or read ahead
  // from a redirected input).
  virtual void discardKeys() = 0;
  // Waits about a tenth of a second with the picture up to date: the pause
  // before the final key wait of a failure report or break.
  virtual void shortPause() = 0;
};

}  // namespace torvex
