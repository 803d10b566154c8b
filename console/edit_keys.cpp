/*
 * Reduces a key to one editing action, so that the editor need not know codes or modifiers.
 * Characters go through a single table; named keys first meet the cases with modifier rules of
 * their own, then a table picked by the modifiers held. What the tables leave out is typed if it
 * is a character and ignored if it is a named key. No state is kept here: insert mode belongs to
 * the caller, which asks switchesInsertOff before acting.
 */
#include "console/edit_keys.h"

#include "console/edit_line.h"
#include "console/key_codes.h"

namespace torvex {

namespace {

EditKey classifyCharacter(std::uint8_t c) {
  switch (c) {
    case code::kEnter: return EditKey::enter;
    case code::kBackspace: return EditKey::backspace;
    case code::kTab: return EditKey::tab;
    case code::kCtrlR: return EditKey::switchInsert;
    case code::kCtrlRightBracket: return EditKey::left;
    case code::kCtrlBackslash: return EditKey::right;
    case code::kCtrlK: return EditKey::home;
    case code::kCtrlN: return EditKey::end;
    case code::kCtrlB: return EditKey::previousWord;
    case code::kCtrlF: return EditKey::nextWord;
    case code::kCtrlE: return EditKey::eraseToEnd;
    case code::kEscape:
    case code::kCtrlU: return EditKey::eraseLine;
    case code::kLineFeed: return EditKey::lineFeed;
    case code::kCtrlC: return EditKey::breakKey;
    case code::kCtrlT: return EditKey::toggleKeyRow;
    // These codes ring instead of entering the line as characters.
    case code::kNul:
    case code::kCtrlG:
    case code::kCtrlL:
    case code::kCtrlCaret:
    case code::kCtrlUnderscore: return EditKey::bell;
    // Codes without a case are typed as they are, even control codes such as 1.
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
    // Page Up and Page Down get here only with Shift; unmodified they have already rung.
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
    // Masking out Shift lets 0 and kShift ring, while Shift with Ctrl (1 + 4 = 5) leaves 4 and is
    // ignored.
    case SpecialKey::backTab: return (mods & ~kShift) == 0 ? EditKey::bell : EditKey::ignored;
    case SpecialKey::pageUp:
    case SpecialKey::pageDown:
      if (mods == 0) return EditKey::bell;
      // With Ctrl held the page keys go on to the Ctrl table, which rings.
      break;
    default:
      break;
  }
  // The modifiers must match exactly: Ctrl+Shift+Left has 5, fits neither table and is ignored.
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

// Ins must stay out of this list: the editor clears insert mode first and then flips it, so Ins
// could otherwise never turn it off. Backspace, Del and Tab keep the mode.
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
