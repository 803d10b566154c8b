#include "console/edit_keys.h"

#include "console/edit_line.h"

namespace torvex {

namespace {

EditKey classifyCharacter(std::uint8_t code) {
  switch (code) {
    case 13: return EditKey::enter;
    case 8: return EditKey::backspace;
    case 9: return EditKey::tab;
    case 18: return EditKey::switchInsert;   // Ctrl+R
    case 29: return EditKey::left;           // Ctrl+]
    case 28: return EditKey::right;          // Ctrl+Backslash
    case 11: return EditKey::home;           // Ctrl+K
    case 14: return EditKey::end;            // Ctrl+N
    case 2: return EditKey::previousWord;    // Ctrl+B
    case 6: return EditKey::nextWord;        // Ctrl+F
    case 5: return EditKey::eraseToEnd;      // Ctrl+E
    case 27:                                 // Esc
    case 21: return EditKey::eraseLine;      // Ctrl+U
    case 10: return EditKey::lineFeed;       // Ctrl+J, Ctrl+Enter
    case 3: return EditKey::breakKey;        // Ctrl+C
    case 20: return EditKey::toggleKeyRow;   // Ctrl+T
    case 0:                                  // Ctrl+2
    case 7:                                  // Ctrl+G
    case 12:                                 // Ctrl+L
    case 30:                                 // Ctrl+^
    case 31: return EditKey::bell;           // Ctrl+_
    default: return EditKey::ordinary;
  }
}

bool isAltBellCharacter(std::uint8_t c) {
  return isWordCharacter(c) || c == '-' || c == '=';
}

// The cursor keys, Ins and Del with no modifier or with Shift alone.
EditKey classifyPlainNamed(SpecialKey key) {
  switch (key) {
    case SpecialKey::left: return EditKey::left;
    case SpecialKey::right: return EditKey::right;
    case SpecialKey::home: return EditKey::home;
    case SpecialKey::end: return EditKey::end;
    case SpecialKey::insert: return EditKey::switchInsert;
    case SpecialKey::del: return EditKey::del;
    case SpecialKey::up:
    case SpecialKey::down: return EditKey::bell;
    default: return EditKey::ignored;
  }
}

EditKey classifyCtrlNamed(SpecialKey key) {
  switch (key) {
    case SpecialKey::left: return EditKey::previousWord;
    case SpecialKey::right: return EditKey::nextWord;
    case SpecialKey::end: return EditKey::eraseToEnd;
    case SpecialKey::home:
    case SpecialKey::pageUp:
    case SpecialKey::pageDown:
    case SpecialKey::printScreen: return EditKey::bell;
    default: return EditKey::ignored;
  }
}

EditKey classifyNamed(const Key& key) {
  const std::uint8_t mods = key.modifiers;
  switch (key.special) {
    case SpecialKey::ctrlBreak: return EditKey::breakKey;
    case SpecialKey::ctrl2: return EditKey::bell;
    case SpecialKey::altCharacter:
      return isAltBellCharacter(key.code) ? EditKey::bell : EditKey::ignored;
    case SpecialKey::function: return mods == 0 ? EditKey::ignored : EditKey::bell;
    case SpecialKey::backTab: return (mods & ~kShift) == 0 ? EditKey::bell : EditKey::ignored;
    case SpecialKey::pageUp:
    case SpecialKey::pageDown:
      if (mods == 0) return EditKey::bell;
      break;
    default:
      break;
  }
  if (mods == 0 || mods == kShift) return classifyPlainNamed(key.special);
  if (mods == kCtrl) return classifyCtrlNamed(key.special);
  return EditKey::ignored;
}

}  // namespace

EditKey classifyKey(const Key& key) {
  switch (key.kind) {
    case Key::Kind::character: return classifyCharacter(key.code);
    case Key::Kind::special: return classifyNamed(key);
    case Key::Kind::endOfInput: return EditKey::endOfInput;
  }
  return EditKey::ignored;
}

bool switchesInsertOff(EditKey action) {
  switch (action) {
    case EditKey::enter:
    case EditKey::left:
    case EditKey::right:
    case EditKey::home:
    case EditKey::end:
    case EditKey::previousWord:
    case EditKey::nextWord:
    case EditKey::eraseToEnd:
    case EditKey::eraseLine:
    case EditKey::lineFeed:
    case EditKey::breakKey:
      return true;
    default:
      return false;
  }
}

}  // namespace torvex
