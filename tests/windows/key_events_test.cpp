// The console's key events, as Windows (and Wine) delivers them for a US
// keyboard unless said otherwise, through the line editor's key table.
#include "platform/windows/key_events.h"

#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

#include "console/edit_keys.h"
#include "console/key_codes.h"

namespace torvex {
namespace {

// The table's Ctrl rows use the left key's flag, except Ctrl+Right, which carries
// RIGHT_CTRL_PRESSED, so that either Ctrl has to count as the modifier.
constexpr std::uint32_t kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr std::uint32_t kLeftAlt = LEFT_ALT_PRESSED;
constexpr std::uint32_t kShiftDown = SHIFT_PRESSED;
// Tells keys that share a virtual key apart: the separate Del sends VK_DELETE with this flag, and
// the keypad's Del with NumLock off sends it without. Both must edit alike, but after Alt the flag
// decides whether End stands for a keypad digit.
constexpr std::uint32_t kEnhanced = ENHANCED_KEY;
// A lock's state, not a key held down: events carry it for as long as NumLock is on. It must not
// turn a key into a modified one, so keypad Enter with this flag still has to be plain Enter.
constexpr std::uint32_t kNumLock = NUMLOCK_ON;
// Windows reports AltGr as right Alt together with left Ctrl, so the flags alone look like
// Ctrl+Alt. The rows using it expect the character to win: '@' from AltGr+Q is ordinary text,
// neither a Ctrl code nor an Alt key.
constexpr std::uint32_t kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// Builds a key going down, since the first field is fixed to true; releases have to be written out
// as braces starting with false. The defaults stand for no modifier and no character, as F1 or
// Pause arrive. A character of 0 can also be the real outcome of a key, as with Ctrl+2.
ConsoleKeyEvent press(std::uint16_t vk, std::uint32_t state = 0, char16_t c = 0) {
  return {true, vk, state, c};
}

// One event and the editing action it must end in. Several rows may share an action, so a row does
// not prove which Key was made, just that the key is classified correctly.
struct TableRow {
  // Used in failure messages alone; the event decides what is tested.
  const char* key;
  ConsoleKeyEvent event;
  EditKey action;
};

// Every row of the key table, each of its keys as the console sends it.
const TableRow kKeyTable[] = {
    {"Enter", press(VK_RETURN, 0, 13), EditKey::enter},
    {"keypad Enter", press(VK_RETURN, kEnhanced | kNumLock, 13), EditKey::enter},
    {"Ctrl+M", press('M', kLeftCtrl, 13), EditKey::enter},
    {"Backspace", press(VK_BACK, 0, 8), EditKey::backspace},
    {"Ctrl+H", press('H', kLeftCtrl, 8), EditKey::backspace},
    {"Del", press(VK_DELETE, kEnhanced), EditKey::del},
    {"keypad Del, NumLock off", press(VK_DELETE, 0), EditKey::del},
    {"Shift+Del", press(VK_DELETE, kEnhanced | kShiftDown), EditKey::del},
    {"Tab", press(VK_TAB, 0, 9), EditKey::tab},
    {"Ctrl+I", press('I', kLeftCtrl, 9), EditKey::tab},
    {"Ins", press(VK_INSERT, kEnhanced), EditKey::switchInsert},
    {"keypad Ins, NumLock off", press(VK_INSERT, 0), EditKey::switchInsert},
    {"Ctrl+R", press('R', kLeftCtrl, 18), EditKey::switchInsert},
    {"Left", press(VK_LEFT, kEnhanced), EditKey::left},
    {"keypad Left, NumLock off", press(VK_LEFT, 0), EditKey::left},
    {"Ctrl+]", press(VK_OEM_6, kLeftCtrl, 29), EditKey::left},
    {"Right", press(VK_RIGHT, kEnhanced), EditKey::right},
    {"Ctrl+\\", press(VK_OEM_5, kLeftCtrl, 28), EditKey::right},
    {"Home", press(VK_HOME, kEnhanced), EditKey::home},
    {"Ctrl+K", press('K', kLeftCtrl, 11), EditKey::home},
    {"End", press(VK_END, kEnhanced), EditKey::end},
    {"keypad End, NumLock off", press(VK_END, 0), EditKey::end},
    {"Ctrl+N", press('N', kLeftCtrl, 14), EditKey::end},
    {"Ctrl+Left", press(VK_LEFT, kEnhanced | kLeftCtrl), EditKey::previousWord},
    {"Ctrl+B", press('B', kLeftCtrl, 2), EditKey::previousWord},
    {"Ctrl+Right", press(VK_RIGHT, kEnhanced | RIGHT_CTRL_PRESSED), EditKey::nextWord},
    {"Ctrl+F", press('F', kLeftCtrl, 6), EditKey::nextWord},
    {"Ctrl+End", press(VK_END, kEnhanced | kLeftCtrl), EditKey::eraseToEnd},
    {"Ctrl+E", press('E', kLeftCtrl, 5), EditKey::eraseToEnd},
    {"Esc", press(VK_ESCAPE, 0, 27), EditKey::eraseLine},
    {"Ctrl+[", press(VK_OEM_4, kLeftCtrl, 27), EditKey::eraseLine},
    {"Ctrl+U", press('U', kLeftCtrl, 21), EditKey::eraseLine},
    {"Ctrl+J", press('J', kLeftCtrl, 10), EditKey::lineFeed},
    {"Ctrl+Enter", press(VK_RETURN, kLeftCtrl, 10), EditKey::lineFeed},
    {"Ctrl+C", press('C', kLeftCtrl, 3), EditKey::breakKey},
    {"Ctrl+Break", press(VK_CANCEL, kEnhanced | kLeftCtrl), EditKey::breakKey},
    {"Ctrl+T", press('T', kLeftCtrl, 20), EditKey::toggleKeyRow},
    {"F1", press(VK_F1), EditKey::ignored},
    {"F10", press(VK_F10), EditKey::ignored},
    {"F12", press(VK_F12), EditKey::ignored},
    {"Ctrl+G", press('G', kLeftCtrl, 7), EditKey::bell},
    {"Ctrl+L", press('L', kLeftCtrl, 12), EditKey::bell},
    {"Ctrl+^", press('6', kLeftCtrl | kShiftDown, 30), EditKey::bell},
    {"Ctrl+_", press(VK_OEM_MINUS, kLeftCtrl | kShiftDown, 31), EditKey::bell},
    {"Up", press(VK_UP, kEnhanced), EditKey::bell},
    {"keypad Up, NumLock off", press(VK_UP, 0), EditKey::bell},
    {"Down", press(VK_DOWN, kEnhanced), EditKey::bell},
    {"Ctrl+Home", press(VK_HOME, kEnhanced | kLeftCtrl), EditKey::bell},
    {"Ctrl+PgUp", press(VK_PRIOR, kEnhanced | kLeftCtrl), EditKey::bell},
    {"Ctrl+PgDn", press(VK_NEXT, kEnhanced | kLeftCtrl), EditKey::bell},
    {"PgUp", press(VK_PRIOR, kEnhanced), EditKey::bell},
    {"PgDn", press(VK_NEXT, kEnhanced), EditKey::bell},
    {"keypad PgDn, NumLock off", press(VK_NEXT, 0), EditKey::bell},
    {"Shift+Tab", press(VK_TAB, kShiftDown, 9), EditKey::bell},
    {"Ctrl+PrtSc", press(VK_SNAPSHOT, kEnhanced | kLeftCtrl), EditKey::bell},
    {"Ctrl+2", press('2', kLeftCtrl, 0), EditKey::bell},
    {"Ctrl+Space", press(VK_SPACE, kLeftCtrl, 0), EditKey::bell},
    {"Alt+A", press('A', kLeftAlt, 'a'), EditKey::bell},
    {"Alt+Shift+Z", press('Z', kLeftAlt | kShiftDown, 'Z'), EditKey::bell},
    {"Alt+5", press('5', kLeftAlt, '5'), EditKey::bell},
    {"Alt+-", press(VK_OEM_MINUS, kLeftAlt, '-'), EditKey::bell},
    {"Alt+=", press(VK_OEM_PLUS, kLeftAlt, '='), EditKey::bell},
    {"Shift+F1", press(VK_F1, kShiftDown), EditKey::bell},
    {"Ctrl+F5", press(VK_F5, kLeftCtrl), EditKey::bell},
    {"Alt+F12", press(VK_F12, kLeftAlt), EditKey::bell},
    {"keypad 5, NumLock off", press(VK_CLEAR, 0), EditKey::ignored},
    {"Pause", press(VK_PAUSE, 0), EditKey::ignored},
    {"the menu key", press(VK_APPS, kEnhanced), EditKey::ignored},
    {"Alt+Left", press(VK_LEFT, kEnhanced | kLeftAlt), EditKey::ignored},
    {"Alt+,", press(VK_OEM_COMMA, kLeftAlt, ','), EditKey::ignored},
    {"Ctrl+Tab", press(VK_TAB, kLeftCtrl, 9), EditKey::ignored},
    {"Ctrl+1 (no character)", press('1', kLeftCtrl, 0), EditKey::ignored},
    {"a character outside the PC set", press('E', kAltGr, u'\u20AC'), EditKey::ignored},
    {"a", press('A', 0, 'a'), EditKey::ordinary},
    {"Shift+A", press('A', kShiftDown, 'A'), EditKey::ordinary},
    {"blank", press(VK_SPACE, 0, ' '), EditKey::ordinary},
    {"keypad 7, NumLock on", press(VK_NUMPAD7, kNumLock, '7'), EditKey::ordinary},
    {"keypad ., NumLock on", press(VK_DECIMAL, kNumLock, '.'), EditKey::ordinary},
    {"keypad *", press(VK_MULTIPLY, kNumLock, '*'), EditKey::ordinary},
    {"Ctrl+A", press('A', kLeftCtrl, 1), EditKey::ordinary},
    {"Ctrl+D", press('D', kLeftCtrl, 4), EditKey::ordinary},
    {"Ctrl+O", press('O', kLeftCtrl, 15), EditKey::ordinary},
    {"Ctrl+P", press('P', kLeftCtrl, 16), EditKey::ordinary},
    {"Ctrl+Q", press('Q', kLeftCtrl, 17), EditKey::ordinary},
    {"Ctrl+S", press('S', kLeftCtrl, 19), EditKey::ordinary},
    {"Ctrl+V", press('V', kLeftCtrl, 22), EditKey::ordinary},
    {"Ctrl+Z", press('Z', kLeftCtrl, 26), EditKey::ordinary},
    {"Ctrl+Backspace (code 127)", press(VK_BACK, kLeftCtrl, 0x7F), EditKey::ordinary},
    {"AltGr+Q, German: @", press('Q', kAltGr, '@'), EditKey::ordinary},
    {"e acute", press(VK_OEM_2, 0, u'\u00E9'), EditKey::ordinary},
    // A control code with a virtual key that is not its own (Wine's console
    // under X names such a key by the code's X key symbol; remote desktops
    // send VK_PACKET with the character).
    {"Ctrl+T as Scroll Lock", press(VK_SCROLL, 0, 0x14), EditKey::toggleKeyRow},
    {"Ctrl+T as Scroll Lock with Ctrl", press(VK_SCROLL, kLeftCtrl, 0x14), EditKey::toggleKeyRow},
    {"Ctrl+U as Ctrl+PrtSc", press(VK_SNAPSHOT, kLeftCtrl, 0x15), EditKey::eraseLine},
    {"Ctrl+U as Ctrl+PrtSc, enhanced", press(VK_SNAPSHOT, kEnhanced | kLeftCtrl, 0x15), EditKey::eraseLine},
    {"Ctrl+K as keypad 5, NumLock off", press(VK_CLEAR, kLeftCtrl, 0x0B), EditKey::home},
    {"Ctrl+S as Pause", press(VK_PAUSE, kLeftCtrl, 0x13), EditKey::ordinary},
    {"Ctrl+N as End", press(VK_END, kLeftCtrl, 0x0E), EditKey::end},
    {"Ctrl+C as VK_PACKET", press(VK_PACKET, 0, 0x03), EditKey::breakKey},
    {"Ctrl+E as VK_PACKET", press(VK_PACKET, 0, 0x05), EditKey::eraseToEnd},
    {"Ctrl+H with no virtual key", press(0, kLeftCtrl, 0x08), EditKey::backspace},
    {"Ctrl+M with no virtual key", press(0, kLeftCtrl, 0x0D), EditKey::enter},
    {"Ctrl+[ with no virtual key", press(0, kLeftCtrl, 0x1B), EditKey::eraseLine},
    {"Ctrl+] as the menu key", press(VK_APPS, kLeftCtrl, 0x1D), EditKey::left},
    // A key whose own character is a control code stays itself (so do
    // Shift+Tab, Ctrl+Tab and Ctrl+Enter above).
    {"Ctrl+Break with code 3", press(VK_CANCEL, kLeftCtrl, 0x03), EditKey::breakKey},
};

// Runs each event through both stages, consoleKey and then classifyKey: press('H', kLeftCtrl, 8)
// becomes a Key, and that Key must classify as backspace. A wrong action may come from either
// stage; the exact keys below check the first one by itself.
TEST(ConsoleKeyEvents, EveryRowOfTheKeyTable) {
  for (const TableRow& row : kKeyTable) {
    const std::optional<Key> key = consoleKey(row.event);
    // An assertion rather than an expectation, because the next line dereferences the optional. An
    // event that gives no key therefore ends the whole test here, and the rows after it are not
    // checked.
    ASSERT_TRUE(key.has_value()) << row.key;
    EXPECT_EQ(classifyKey(*key), row.action) << row.key;
  }
}

// An event and the precise Key it must become, for keys whose action says too little. Shift+F1 and
// Ctrl+F5 both end in bell, for instance, while here the modifier and the function key's number
// are compared too.
struct ExactKey {
  const char* key;
  ConsoleKeyEvent event;
  // Characters are expected by their code in the PC set, not by their Unicode value: U+00E9 must
  // arrive as 0x82, which is 130 in code page 437.
  Key expected;
};

// Where the table's action does not tell the key apart.
const ExactKey kExactKeys[] = {
    {"F5", press(VK_F5), Key::named(SpecialKey::function, 0, 5)},
    {"Shift+F12", press(VK_F12, kShiftDown), Key::named(SpecialKey::function, kShift, 12)},
    {"Ctrl+Shift+Left", press(VK_LEFT, kEnhanced | kLeftCtrl | kShiftDown),
     Key::named(SpecialKey::left, kCtrl | kShift)},
    {"Alt+a", press('A', kLeftAlt, 'a'), Key::named(SpecialKey::altCharacter, kAlt, 'a')},
    {"Ctrl+C", press('C', kLeftCtrl, 3), keys::kCtrlC},
    {"Ctrl+Break", press(VK_CANCEL, kLeftCtrl), keys::kCtrlBreak},
    {"Shift+Tab", press(VK_TAB, kShiftDown, 9), Key::named(SpecialKey::backTab)},
    {"keypad 0, NumLock on", press(VK_NUMPAD0, kNumLock, '0'), Key::character('0')},
    {"0x1A", press('Z', kLeftCtrl, 0x1A), Key::character(0x1A)},
    {"e acute as code 130", press(VK_OEM_2, 0, u'\u00E9'), Key::character(0x82)},
    {"a umlaut as code 132", press(VK_OEM_7, 0, u'\u00E4'), Key::character(0x84)},
    {"one half as code 171", press('5', kAltGr, u'\u00BD'), Key::character(0xAB)},
    {"a box corner as code 201", press('A', 0, u'\u2554'), Key::character(0xC9)},
    {"a low surrogate", press(0, 0, u'\xDC00'), keys::kUnknown},
    {"Ctrl+T as Scroll Lock", press(VK_SCROLL, 0, 0x14), Key::character(0x14)},
    {"Ctrl+U as Ctrl+PrtSc", press(VK_SNAPSHOT, kLeftCtrl, 0x15), Key::character(0x15)},
    {"Alt with a control code on Scroll Lock", press(VK_SCROLL, kLeftAlt, 0x14), Key::named(SpecialKey::altCharacter, kAlt, 0x14)},
    {"Ctrl+Break with code 3", press(VK_CANCEL, kLeftCtrl, 0x03), keys::kCtrlBreak},
    {"Esc with Shift", press(VK_ESCAPE, kShiftDown, 27), keys::kEsc},
};

// Checks consoleKey without classifyKey. Two rows fix which field wins when they disagree: code 3
// on VK_CANCEL stays Ctrl+Break, whereas code 0x14 on VK_SCROLL becomes the character 0x14.
TEST(ConsoleKeyEvents, NamesTheKeyItself) {
  for (const ExactKey& row : kExactKeys) {
    // The expected key is wrapped in an optional so that an event giving no key fails the
    // comparison and the loop goes on, with nothing dereferenced.
    EXPECT_EQ(consoleKey(row.event), std::optional<Key>(row.expected)) << row.key;
  }
}

// No key at all differs from a key whose action is ignored: Pause yields a Key that the editor
// then ignores, while these events must yield nothing. The first half of a surrogate pair gives
// nothing and a second half gives the unknown key, so an emoji sent as two events counts as one
// key.
TEST(ConsoleKeyEvents, NoKeyForReleasesModifiersAndHalfCharacters) {
  // The first entry is a release that still carries its 'a', so the down flag has to decide and
  // not the presence of a character.
  const ConsoleKeyEvent none[] = {
      {false, 'A', 0, 'a'},
      press(VK_SHIFT, kShiftDown),
      press(VK_CONTROL, kLeftCtrl),
      press(VK_MENU, kLeftAlt),
      press(VK_CAPITAL, CAPSLOCK_ON),
      press(VK_NUMLOCK, kNumLock),
      press(VK_LWIN, kEnhanced),
      press(0, 0, u'\xD83D'),  // the first half of an emoji
  };
  // A failing row is named by its virtual key, so the half emoji shows up as 0.
  for (const ConsoleKeyEvent& event : none) EXPECT_EQ(consoleKey(event), std::nullopt) << event.virtualKey;
}

// Alt held with digits typed on the keypad: the character comes with Alt's release.
TEST(ConsoleKeyEvents, AltWithKeypadDigitsGivesItsCharacterOnRelease) {
  // The exception to the rule that releases give no key. consoleKey sees one event without its
  // history, so it accepts any character on Alt's release; whether keypad digits came before is
  // for ConsoleKeys to judge.
  EXPECT_EQ(consoleKey({false, VK_MENU, kNumLock, u'\u00E9'}), std::optional<Key>(Key::character(0x82)));
  // The same release with character 0 means that nothing was composed, and it must not turn into a
  // key with code 0.
  EXPECT_EQ(consoleKey({false, VK_MENU, kNumLock, 0}), std::nullopt);
}

// Alt's release in a stream of events: its character only after keypad
// digits typed with Alt held (NumLock on or off), not after Alt with a letter
// or a digit of the main keys, as Wine's console gives them (the character
// on the press and again on Alt's release), nor after Alt held alone.
TEST(ConsoleKeyEvents, AltsReleaseGivesACharacterOnlyAfterKeypadDigits) {
  const ConsoleKeyEvent altDown = press(VK_MENU, kLeftAlt);
  // Shared by rows with opposite results, so that what was typed before the release is the sole
  // difference between them. The state has no Alt flag, as Alt is already up when this event is
  // sent.
  const ConsoleKeyEvent altUpWithE = {false, VK_MENU, kNumLock, u'\u00E9'};
  struct Case {
    const char* name;
    // Fed in order after Alt's press; an empty list is Alt pressed and let go by itself.
    std::vector<ConsoleKeyEvent> typed;  // between Alt's press and its release
    const ConsoleKeyEvent altUp;
    // Empty where the character on the release must be dropped, because it repeats one already
    // given on the press or follows no keypad digit.
    std::optional<Key> released;
  };
  // With NumLock off the keypad's 1, 3 and 0 arrive as End, PgDn and Ins without the enhanced
  // flag, and must still count as the digits of 130, which is 0x82. End with the enhanced flag is
  // the separate key and must not count.
  const Case cases[] = {
      {"Alt+130 on the keypad, NumLock on",
       {press(VK_NUMPAD1, kLeftAlt | kNumLock), press(VK_NUMPAD3, kLeftAlt | kNumLock),
        press(VK_NUMPAD0, kLeftAlt | kNumLock)},
       altUpWithE, Key::character(0x82)},
      {"Alt+130 on the keypad, NumLock off",
       {press(VK_END, kLeftAlt), press(VK_NEXT, kLeftAlt), press(VK_INSERT, kLeftAlt)}, altUpWithE,
       Key::character(0x82)},
      {"Alt+x under Wine", {press('X', kLeftAlt, 'x')}, {false, VK_MENU, 0, 'x'}, std::nullopt},
      {"Alt+5 under Wine", {press('5', kLeftAlt, '5')}, {false, VK_MENU, 0, '5'}, std::nullopt},
      {"Alt+End, the arrow keys' End", {press(VK_END, kLeftAlt | kEnhanced)}, altUpWithE, std::nullopt},
      {"Alt alone", {}, altUpWithE, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new object for each case, since it remembers what was typed while Alt was held; one shared
    // by all would let the digits of one row affect the next.
    ConsoleKeys keys;
    EXPECT_EQ(keys.take(altDown), std::nullopt) << c.name;
    // The results are dropped on purpose: a letter such as Alt+x may give its own key here, and
    // this test is about what the events leave remembered for Alt's release.
    for (const ConsoleKeyEvent& event : c.typed) keys.take(event);
    EXPECT_EQ(keys.take(c.altUp), c.released) << c.name;
    // The next Alt starts afresh.
    keys.take(altDown);
    // No digits were typed during this second Alt, so its 'x' must be dropped. After the two
    // Alt+130 rows this fails if the earlier digits are still remembered.
    EXPECT_EQ(keys.take({false, VK_MENU, 0, 'x'}), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace torvex
