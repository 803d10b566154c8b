#include "platform/protocol/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "console/key_codes.h"

namespace torvex {

void PrintTo(const Key& key, std::ostream* os) {
  switch (key.kind) {
    case Key::Kind::character: *os << "char(" << int(key.code) << ")"; return;
    case Key::Kind::endOfInput: *os << "endOfInput"; return;
    case Key::Kind::special:
      *os << "special(" << int(key.special) << ", mods " << int(key.modifiers)
          << ", code " << int(key.code) << ")";
  }
}

namespace {

using namespace std::string_literals;

Key ch(int c) { return Key::character(static_cast<std::uint8_t>(c)); }
Key alt(int c) { return Key::named(SpecialKey::altCharacter, kAlt, static_cast<std::uint8_t>(c)); }
Key fn(int n, std::uint8_t mods = 0) {
  return Key::named(SpecialKey::function, mods, static_cast<std::uint8_t>(n));
}
Key key(SpecialKey s, std::uint8_t mods = 0) { return Key::named(s, mods); }
using keys::kEsc;
using keys::kUnknown;

std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (std::optional<Key> k = decoder.next()) keys.push_back(*k);
  return keys;
}

// Feeds `bytes` in pieces of the given sizes (the rest in one last piece),
// taking the keys after each, then times out. The terminal's replies found
// go to `replies` when given.
std::vector<Key> decodeInPieces(const std::string& bytes, const std::vector<std::size_t>& sizes,
                                std::vector<std::string>* replies = nullptr,
                                ReplyMode mode = ReplyMode::none) {
  KeyDecoder decoder;
  decoder.setReplyMode(mode);
  std::vector<Key> keys;
  auto take = [&] {
    for (const Key& k : drain(decoder)) keys.push_back(k);
    while (std::optional<std::string> reply = decoder.takeReply())
      if (replies) replies->push_back(*reply);
  };
  std::size_t at = 0;
  for (std::size_t size : sizes) {
    decoder.feed(std::string_view(bytes).substr(at, size));
    at = std::min(bytes.size(), at + size);
    take();
  }
  decoder.feed(std::string_view(bytes).substr(at));
  take();
  decoder.timeOut();
  EXPECT_FALSE(decoder.incomplete());
  take();
  return keys;
}

std::vector<Key> decodeWhole(const std::string& bytes) { return decodeInPieces(bytes, {}); }

std::vector<Key> decodeByteByByte(const std::string& bytes) {
  return decodeInPieces(bytes, std::vector<std::size_t>(bytes.size(), 1));
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

const Case kCases[] = {
    // Plain bytes.
    {"letter", "a", {ch('a')}},
    {"Enter", "\r", {ch(13)}},
    {"line feed", "\n", {ch(10)}},
    {"Tab", "\t", {ch(9)}},
    {"Ctrl+C", "\x03", {ch(3)}},
    {"Ctrl+A", "\x01", {ch(1)}},
    {"Ctrl+]", "\x1d", {ch(29)}},
    {"Backspace sends 127", "\x7f", {ch(8)}},
    {"Ctrl+H", "\x08", {ch(8)}},
    {"Ctrl+2 sends NUL", "\0"s, {key(SpecialKey::ctrl2)}},
    {"text", "ab 1", {ch('a'), ch('b'), ch(' '), ch('1')}},
    // Cursor keys, normal and application mode.
    {"CSI A", "\x1b[A", {key(SpecialKey::up)}},
    {"CSI B", "\x1b[B", {key(SpecialKey::down)}},
    {"CSI C", "\x1b[C", {key(SpecialKey::right)}},
    {"CSI D", "\x1b[D", {key(SpecialKey::left)}},
    {"SS3 A", "\x1bOA", {key(SpecialKey::up)}},
    {"SS3 B", "\x1bOB", {key(SpecialKey::down)}},
    {"SS3 C", "\x1bOC", {key(SpecialKey::right)}},
    {"SS3 D", "\x1bOD", {key(SpecialKey::left)}},
    // Home and End in every form.
    {"CSI H", "\x1b[H", {key(SpecialKey::home)}},
    {"CSI F", "\x1b[F", {key(SpecialKey::end)}},
    {"SS3 H", "\x1bOH", {key(SpecialKey::home)}},
    {"SS3 F", "\x1bOF", {key(SpecialKey::end)}},
    {"CSI 1~", "\x1b[1~", {key(SpecialKey::home)}},
    {"CSI 4~", "\x1b[4~", {key(SpecialKey::end)}},
    {"rxvt CSI 7~", "\x1b[7~", {key(SpecialKey::home)}},
    {"rxvt CSI 8~", "\x1b[8~", {key(SpecialKey::end)}},
    // The editing block.
    {"Ins", "\x1b[2~", {key(SpecialKey::insert)}},
    {"Del", "\x1b[3~", {key(SpecialKey::del)}},
    {"PgUp", "\x1b[5~", {key(SpecialKey::pageUp)}},
    {"PgDn", "\x1b[6~", {key(SpecialKey::pageDown)}},
    // Function keys.
    {"SS3 P", "\x1bOP", {fn(1)}},
    {"SS3 Q", "\x1bOQ", {fn(2)}},
    {"SS3 R", "\x1bOR", {fn(3)}},
    {"SS3 S", "\x1bOS", {fn(4)}},
    {"Linux F1", "\x1b[[A", {fn(1)}},
    {"Linux F3", "\x1b[[C", {fn(3)}},
    {"Linux F5", "\x1b[[E", {fn(5)}},
    {"CSI 11~", "\x1b[11~", {fn(1)}},
    {"CSI 14~", "\x1b[14~", {fn(4)}},
    {"CSI 15~", "\x1b[15~", {fn(5)}},
    {"CSI 17~", "\x1b[17~", {fn(6)}},
    {"CSI 18~", "\x1b[18~", {fn(7)}},
    {"CSI 19~", "\x1b[19~", {fn(8)}},
    {"CSI 20~", "\x1b[20~", {fn(9)}},
    {"CSI 21~", "\x1b[21~", {fn(10)}},
    {"CSI 23~", "\x1b[23~", {fn(11)}},
    {"CSI 24~", "\x1b[24~", {fn(12)}},
    {"Shift+Tab", "\x1b[Z", {key(SpecialKey::backTab)}},
    // xterm modifier parameters.
    {"Shift+Up", "\x1b[1;2A", {key(SpecialKey::up, kShift)}},
    {"Alt+Down", "\x1b[1;3B", {key(SpecialKey::down, kAlt)}},
    {"Ctrl+Right", "\x1b[1;5C", {key(SpecialKey::right, kCtrl)}},
    {"Ctrl+Left", "\x1b[1;5D", {key(SpecialKey::left, kCtrl)}},
    {"Ctrl+Alt+Shift+Home", "\x1b[1;8H", {key(SpecialKey::home, kShift | kAlt | kCtrl)}},
    {"Ctrl+End", "\x1b[1;5F", {key(SpecialKey::end, kCtrl)}},
    {"Meta counts as Alt", "\x1b[1;9A", {key(SpecialKey::up, kAlt)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {key(SpecialKey::pageUp, kCtrl)}},
    {"Shift+Del", "\x1b[3;2~", {key(SpecialKey::del, kShift)}},
    {"Ctrl+Home tilde form", "\x1b[1;5~", {key(SpecialKey::home, kCtrl)}},
    {"Shift+F1", "\x1b[1;2P", {fn(1, kShift)}},
    {"Ctrl+F4", "\x1b[1;5S", {fn(4, kCtrl)}},
    {"Shift+F5", "\x1b[15;2~", {fn(5, kShift)}},
    {"Alt+F10", "\x1b[21;3~", {fn(10, kAlt)}},
    {"Ctrl+F12", "\x1b[24;5~", {fn(12, kCtrl)}},
    {"SS3 with modifier alone", "\x1bO5C", {key(SpecialKey::right, kCtrl)}},
    {"SS3 with 1;m", "\x1bO1;2P", {fn(1, kShift)}},
    {"CSI 1 without modifier", "\x1b[1A", {key(SpecialKey::up)}},
    // rxvt.
    {"rxvt Ctrl+Home", "\x1b[7^", {key(SpecialKey::home, kCtrl)}},
    {"rxvt Ctrl+End", "\x1b[8^", {key(SpecialKey::end, kCtrl)}},
    {"rxvt Shift+Ins", "\x1b[2$", {key(SpecialKey::insert, kShift)}},
    {"rxvt Ctrl+Shift+PgDn", "\x1b[6@", {key(SpecialKey::pageDown, kCtrl | kShift)}},
    {"rxvt Shift+Up", "\x1b[a", {key(SpecialKey::up, kShift)}},
    {"rxvt Ctrl+Left", "\x1bOd", {key(SpecialKey::left, kCtrl)}},
    {"rxvt Ctrl+Right", "\x1bOc", {key(SpecialKey::right, kCtrl)}},
    {"rxvt Alt+Up", "\x1b\x1b[A", {key(SpecialKey::up, kAlt)}},
    {"Alt+F1 by Escape prefix", "\x1b\x1bOP", {fn(1, kAlt)}},
    // Application keypad: what the main keyboard types.
    {"keypad Enter", "\x1bOM", {ch(13)}},
    {"keypad digits", "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
     {ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('7'), ch('8'), ch('9')}},
    {"keypad point and separator", "\x1bOn\x1bOl", {ch('.'), ch(',')}},
    {"keypad operators", "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOX",
     {ch('+'), ch('-'), ch('*'), ch('/'), ch('=')}},
    // st 0.9 outside keypad transmit mode: editing functions for keys.
    {"st Ins", "\x1b[4h", {key(SpecialKey::insert)}},
    {"st Shift+Ins", "\x1b[4l", {key(SpecialKey::insert, kShift)}},
    {"st Ctrl+Ins", "\x1b[L", {key(SpecialKey::insert, kCtrl)}},
    {"st Del", "\x1b[P", {key(SpecialKey::del)}},
    {"st Shift+Del", "\x1b[2K", {key(SpecialKey::del, kShift)}},
    {"st Ctrl+Del", "\x1b[M", {key(SpecialKey::del, kCtrl)}},
    {"st Ctrl+End", "\x1b[J", {key(SpecialKey::end, kCtrl)}},
    {"st Shift+End", "\x1b[K", {key(SpecialKey::end, kShift)}},
    {"st Shift+Home", "\x1b[2J", {key(SpecialKey::home, kShift)}},
    {"st Home and Ctrl+Home", "\x1b[H", {key(SpecialKey::home)}},
    // st 0.9 in keypad transmit mode: the standard forms.
    {"st Ins in transmit mode", "\x1b[2~", {key(SpecialKey::insert)}},
    {"st Ctrl+Ins in transmit mode", "\x1b[2;5~", {key(SpecialKey::insert, kCtrl)}},
    {"st Ctrl+Del in transmit mode", "\x1b[3;5~", {key(SpecialKey::del, kCtrl)}},
    {"st Home in transmit mode", "\x1b[1~", {key(SpecialKey::home)}},
    {"st Shift+Home in transmit mode", "\x1b[1;2H", {key(SpecialKey::home, kShift)}},
    {"st Shift+End in transmit mode", "\x1b[1;2F", {key(SpecialKey::end, kShift)}},
    {"keypad 5 without Num Lock", "\x1b[E", {kUnknown}},
    {"F1 with a modifier is still CSI P", "\x1b[1;5P", {fn(1, kCtrl)}},
    // Alt as an Escape prefix, and the lone Escape.
    {"lone Escape", "\x1b", {kEsc}},
    {"Alt+a", "\x1b" "a", {alt('a')}},
    {"Alt+A", "\x1b" "A", {alt('A')}},
    {"Alt+1", "\x1b" "1", {alt('1')}},
    {"Alt+=", "\x1b=", {alt('=')}},
    {"Alt+Enter", "\x1b\r", {alt(13)}},
    {"Alt+Backspace", "\x1b\x7f", {alt(8)}},
    {"Alt+e acute", "\x1b\xc3\xa9", {alt(130)}},
    {"Alt+Ctrl+2", "\x1b\0"s, {key(SpecialKey::ctrl2, kAlt)}},
    {"Escape twice", "\x1b\x1b", {kEsc, kEsc}},
    {"Escape then Alt+a", "\x1b\x1b" "a", {kEsc, alt('a')}},
    {"ESC [ alone is Alt+[", "\x1b[", {alt('[')}},
    {"ESC O alone is Alt+O", "\x1bO", {alt('O')}},
    {"Escape, then ESC [ alone", "\x1b\x1b[", {kEsc, alt('[')}},
    {"ESC [ before a sequence", "\x1b[\x1b[A", {alt('['), key(SpecialKey::up)}},
    {"ESC O before a control byte", "\x1bO\r", {alt('O'), ch(13)}},
    // Sequences torvex does not know, swallowed up to their final byte.
    {"bracketed paste start", "\x1b[200~ab", {kUnknown, ch('a'), ch('b')}},
    {"bracketed paste end", "\x1b[201~", {kUnknown}},
    {"unused tilde number", "\x1b[99~x", {kUnknown, ch('x')}},
    {"F13 of rxvt", "\x1b[25~", {kUnknown}},
    {"device attributes are no key", "\x1b[?1;2c", {}},
    {"SGR mouse report is no key", "\x1b[<0;10;20M", {}},
    {"modifyOtherKeys", "\x1b[27;5;13~", {kUnknown}},
    {"CSI u", "\x1b[13;5u", {kUnknown}},
    {"focus in", "\x1b[I", {kUnknown}},
    {"three parameters", "\x1b[1;2;3A", {kUnknown}},
    {"modifier out of range", "\x1b[1;17A", {kUnknown}},
    {"first parameter not 1", "\x1b[2;5A", {kUnknown}},
    {"huge parameter", "\x1b[123456789~", {kUnknown}},
    {"intermediate byte", "\x1b[1 q", {kUnknown}},
    {"unknown SS3", "\x1bOW", {kUnknown}},
    {"Linux console unknown", "\x1b[[Z", {kUnknown}},
    {"Linux console cut short", "\x1b[[\r", {kUnknown, ch(13)}},
    {"sequence cut by a control byte", "\x1b[1;2\rx", {kUnknown, ch(13), ch('x')}},
    {"sequence cut by Escape", "\x1b[1;\x1b[B", {kUnknown, key(SpecialKey::down)}},
    {"sequence cut by the end", "\x1b[1;5", {kUnknown}},
    // UTF-8.
    {"e acute", "\xc3\xa9", {ch(130)}},
    {"pound", "\xc2\xa3", {ch(156)}},
    {"smiley", "\xe2\x98\xba", {ch(1)}},
    {"box line", "\xe2\x94\x80", {ch(196)}},
    {"house", "\xe2\x8c\x82", {ch(127)}},
    {"no-break space", "\xc2\xa0", {ch(255)}},
    {"euro has no code", "\xe2\x82\xac", {kUnknown}},
    {"emoji has no code", "\xf0\x9f\x98\x80", {kUnknown}},
    {"C1 control has no code", "\xc2\x9b", {kUnknown}},
    {"mixed text", "x\xc3\xa9\x1b[Ay", {ch('x'), ch(130), key(SpecialKey::up), ch('y')}},
    // Broken UTF-8.
    {"stray continuation", "\x80", {kUnknown}},
    {"byte FF", "\xff", {kUnknown}},
    {"lead before ASCII", "\xc3" "a", {kUnknown, ch('a')}},
    {"overlong slash", "\xc0\xaf", {kUnknown, kUnknown}},
    {"overlong three bytes", "\xe0\x80\x80", {kUnknown, kUnknown, kUnknown}},
    {"surrogate", "\xed\xa0\x80", {kUnknown, kUnknown, kUnknown}},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", {kUnknown, kUnknown, kUnknown, kUnknown}},
    {"cut at the end", "ab\xe2\x98", {ch('a'), ch('b'), kUnknown}},
    {"lead before Escape", "\xe2\x1b[C", {kUnknown, key(SpecialKey::right)}},
};

TEST(KeyDecoder, SequencesFedWhole) {
  for (const Case& c : kCases) EXPECT_EQ(decodeWhole(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, SequencesFedByteByByte) {
  for (const Case& c : kCases) EXPECT_EQ(decodeByteByByte(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, SequencesSplitAnywhere) {
  for (const Case& c : kCases)
    for (std::size_t split = 1; split < c.bytes.size(); ++split)
      EXPECT_EQ(decodeInPieces(c.bytes, {split}), c.keys) << c.what << ", split at " << split;
}

struct ReplyCase {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
  std::vector<std::string> replies;
};

const std::string kLongString = "\x1bP" + std::string(70, 'a') + "\x1b\\";

const ReplyCase kReplyCases[] = {
    {"DECRQSS", "\x1bP1$r2 q\x1b\\", {}, {"\x1bP1$r2 q\x1b\\"}},
    {"OSC 12 ended by BEL", "\x1b]12;rgb:cccc/cccc/cccc\a", {}, {"\x1b]12;rgb:cccc/cccc/cccc\a"}},
    {"OSC 12 ended by ST", "\x1b]12;rgb:0/0/0\x1b\\", {}, {"\x1b]12;rgb:0/0/0\x1b\\"}},
    {"secondary attributes", "\x1b[>83;40900;0c", {}, {"\x1b[>83;40900;0c"}},
    {"primary attributes", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {},
     {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}},
    {"replies among keys", "1\x1bP1$r4 q\x1b\\4\x1b[?6c\r", {ch('1'), ch('4'), ch(13)},
     {"\x1bP1$r4 q\x1b\\", "\x1b[?6c"}},
    // What comes of the form is dropped, and the byte that breaks it is a
    // key again; broken right after the introducer, that is a key too.
    {"DECRQSS broken", "\x1bP14\r", {ch('4'), ch(13)}, {}},
    {"Alt+P then keys", "\x1bP4.2\r", {alt('P'), ch('4'), ch('.'), ch('2'), ch(13)}, {}},
    {"Alt+] then a key", "\x1b]\x1b[A", {alt(']'), key(SpecialKey::up)}, {}},
    {"string broken by another sequence", "\x1b]12;x\x1b[A", {ch('x'), key(SpecialKey::up)}, {}},
    {"string cut short by the time-out", "\x1bP1$r2", {}, {}},
    {"Alt+P alone", "\x1bP", {alt('P')}, {}},
    // The cursor's position among keys; F3 with modifiers and the keys of
    // CSI 2 stay keys, a position cut by the time-out one unknown key.
    {"position among keys", "1\x1b[2;3R4", {ch('1'), ch('4')}, {"\x1b[2;3R"}},
    {"Shift+F3 and a position", "\x1b[1;2R\x1b[2;2R", {fn(3, kShift)}, {"\x1b[2;2R"}},
    {"Ins, F12 and Ctrl+Ins", "\x1b[2~\x1b[24~\x1b[2;5~", {key(SpecialKey::insert), fn(12), key(SpecialKey::insert, kCtrl)}, {}},
    {"position cut short by the time-out", "\x1b[2;3", {kUnknown}, {}},
    {"string too long for a reply", kLongString,
     [] {
       std::vector<Key> keys{alt('P')};
       for (int i = 0; i < 70; ++i) keys.push_back(ch('a'));
       keys.push_back(alt('\\'));
       return keys;
     }(),
     {}},
};

// Replies are cut out of the keys whole or in any pieces, by their form,
// however late they come (the last answer not in).
TEST(KeyDecoder, TerminalRepliesAreNoKeys) {
  for (const ReplyCase& c : kReplyCases) {
    std::vector<std::vector<std::size_t>> splits = {{}, std::vector<std::size_t>(c.bytes.size(), 1)};
    for (std::size_t split = 1; split < c.bytes.size(); ++split) splits.push_back({split});
    for (const std::vector<std::size_t>& sizes : splits) {
      std::vector<std::string> replies;
      EXPECT_EQ(decodeInPieces(c.bytes, sizes, &replies, ReplyMode::due), c.keys) << c.what << ", " << sizes.size();
      EXPECT_EQ(replies, c.replies) << c.what << ", " << sizes.size();
    }
  }
}

// From a terminal in an 8-bit character set each byte is a character of
// Latin-1, mapped through the PC character set as UTF-8 is; 0x80-0x9F are
// C1 controls and characters the PC set lacks unknown keys. The replies in
// 8-bit controls stay replies.
TEST(KeyDecoder, Latin1FromAnEightBitTerminal) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"e acute", "\xe9", {ch(130)}},
      {"typed among ASCII", "ab\xe9\xb1" "c", {ch('a'), ch('b'), ch(130), ch(241), ch('c')}},
      {"no-break space, pound, sharp s", "\xa0\xa3\xdf", {ch(255), ch(156), ch(225)}},
      {"not in the PC set", "\xc3\xa9", {kUnknown, kUnknown}},
      {"C1 controls", "\x85\x98", {kUnknown, kUnknown}},
      {"Alt with a Latin-1 character", "\x1b\xe9", {alt(130)}},
      {"an 8-bit reply and a key", "\x9b?6c\xe9", {ch(130)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.setLatin1Input(true);
    decoder.feed(c.bytes);
    std::vector<Key> keys = drain(decoder);
    decoder.timeOut();
    for (const Key& k : drain(decoder)) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// While the replies to the queries are due, a reply of a known form is cut
// out whole, in 7- or 8-bit controls; one broken off by a byte that cannot
// belong to its form is dropped up to that byte, which is a key again with
// all that follows. The answer typed behind it comes intact either way.
// Once no reply is awaited, the same bytes are keys again, except what can
// never be a key: a control sequence with a private marker, 8-bit forms.
struct BrokenReply {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;       // what is left of it while replies are due
  std::vector<std::string> replies;  // as taken, 7-bit
  bool keysLater = true;       // keys once no reply is awaited
};

std::vector<Key> chars(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(ch(static_cast<unsigned char>(c)));
  return keys;
}
std::vector<Key> joined(std::vector<Key> first, const std::vector<Key>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

const BrokenReply kBrokenReplies[] = {
    {"colour with ESC", "\x1b]12;rgb:ff\x1b" "ff/ff\x1b\\", joined({alt('f')}, joined(chars("f/ff"), {alt('\\')})), {}},
    {"colour with a C1 byte", "\x1b]12;rgb:ff\x85" "ff/ff\a", joined({kUnknown}, chars("ff/ff\a")), {}},
    {"colour with UTF-8", "\x1b]12;rgb:ff/ff/ff\xc3\xa9\a", {ch(0x82), ch(7)}, {}},
    {"colour with NUL", "\x1b]12;rgb:ff"s + '\0' + "ff/ff\a", joined({key(SpecialKey::ctrl2)}, chars("ff/ff\a")), {}},
    {"colour cancelled by CAN", "\x1b]12;rgb:ff\x18", {ch(0x18)}, {}},
    {"colour cancelled by SUB", "\x1b]12;rgb:ff/ff/ff\x1a", {ch(0x1a)}, {}},
    {"colour with CR and LF", "\x1b]12;rgb:ff\r\nff/ff\a", chars("\r\nff/ff\a"), {}},
    {"colour of more than four digits", "\x1b]12;rgb:" + std::string(80, 'f') + "\a", chars(std::string(76, 'f') + "\a"), {}},
    {"shape with a payload", "\x1bP1$r2 q\x1b[31m" + std::string(70, 'x') + "\x1b\\",
     joined({kUnknown}, joined(chars(std::string(70, 'x')), {alt('\\')})), {}},
    {"attributes of 65 bytes and more", "\x1b[?" + std::string(90, '1') + ";2c", {},
     {"\x1b[?" + std::string(90, '1') + ";2c"}, false},
    {"attributes with control bytes", "\x1b[?64;\r1;\x7f" "2\x18;\0" "6c"s, {ch(13)}, {"\x1b[?64;1;2;6c"}},
    {"8-bit shape", "\x90" "1$r2 q\x9c", {}, {"\x1bP1$r2 q\x1b\\"}, false},
    {"8-bit colour", "\x9d" "12;rgb:ff/ff/ff\x9c", {}, {"\x1b]12;rgb:ff/ff/ff\x1b\\"}, false},
    {"8-bit colour ended by BEL", "\x9d" "12;rgb:ff/ff/ff\a", {}, {"\x1b]12;rgb:ff/ff/ff\a"}, false},
    {"8-bit colour with a control byte", "\x9d" "12;rgb:ff\rff/ff\a", chars("\rff/ff\a"), {}},
    {"8-bit secondary attributes", "\x9b>41;379;0c", {}, {"\x1b[>41;379;0c"}, false},
    {"8-bit primary attributes", "\x9b?64;1;2c", {}, {"\x1b[?64;1;2c"}, false},
    {"8-bit string terminator alone", "\x9c", {}, {}},
};

std::vector<Key> decodeDue(const std::string& bytes, const std::vector<std::size_t>& sizes,
                           bool due, std::vector<std::string>& replies) {
  KeyDecoder decoder;
  decoder.setReplyMode(due ? ReplyMode::due : ReplyMode::none);
  std::vector<Key> keys;
  auto take = [&] {
    for (const Key& k : drain(decoder)) keys.push_back(k);
    while (std::optional<std::string> reply = decoder.takeReply()) replies.push_back(*reply);
  };
  std::size_t at = 0;
  for (std::size_t size : sizes) {
    decoder.feed(std::string_view(bytes).substr(at, size));
    at = std::min(bytes.size(), at + size);
    take();
  }
  decoder.feed(std::string_view(bytes).substr(at));
  take();
  EXPECT_FALSE(decoder.incomplete());
  return keys;
}

TEST(KeyDecoder, BrokenRepliesWhileDueLeaveTheKeysAfterTheBreak) {
  const std::vector<Key> answer = chars("4.2\r");
  for (const BrokenReply& c : kBrokenReplies) {
    const std::string bytes = "1" + c.bytes + "4.2\r";
    const std::vector<Key> expected = joined(joined({ch('1')}, c.keys), answer);
    std::vector<std::vector<std::size_t>> splits = {{}, std::vector<std::size_t>(bytes.size(), 1)};
    for (std::size_t split = 1; split < bytes.size(); ++split) splits.push_back({split});
    for (const std::vector<std::size_t>& sizes : splits) {
      std::vector<std::string> replies;
      EXPECT_EQ(decodeDue(bytes, sizes, true, replies), expected) << c.what << ", " << sizes.size();
      EXPECT_EQ(replies, c.replies) << c.what << ", " << sizes.size();
    }
    std::vector<std::string> replies;
    const std::vector<Key> later = decodeDue(c.bytes, {}, false, replies);
    EXPECT_EQ(!later.empty(), c.keysLater) << c.what;
  }
}

// Keys dropped while replies are due: the replies among them are still
// taken, and a reply cut in two by the drop comes whole afterwards.
TEST(KeyDecoder, ClearWhileRepliesAreDueKeepsThem) {
  KeyDecoder decoder;
  decoder.setReplyMode(ReplyMode::due);
  decoder.feed("ab\x1b[?6c" "cd\x1b]12;rgb:ff");
  decoder.clear();
  decoder.feed("ff/ff/ff\ax");
  EXPECT_EQ(drain(decoder), std::vector<Key>{ch('x')});
  std::vector<std::string> replies;
  while (std::optional<std::string> reply = decoder.takeReply()) replies.push_back(*reply);
  EXPECT_EQ(replies, (std::vector<std::string>{"\x1b[?6c", "\x1b]12;rgb:ffff/ff/ff\a"}));
}

// Alt+P and Alt+] typed while replies are due wait for the next byte: one
// that cannot continue a reply's form makes them keys, and so does the
// silence after them, once replies are no longer awaited too.
TEST(KeyDecoder, AltPWhileRepliesAreDueIsAKey) {
  for (const std::string prefix : {"\x1bP", "\x1b]"}) {
    KeyDecoder typed;
    typed.setReplyMode(ReplyMode::due);
    typed.feed(prefix);
    EXPECT_EQ(typed.next(), std::nullopt) << prefix;
    EXPECT_EQ(typed.waiting(), KeyDecoder::Wait::reply) << prefix;
    typed.feed("4.2\r");
    EXPECT_EQ(drain(typed), (std::vector<Key>{alt(prefix[1]), ch('4'), ch('.'), ch('2'), ch(13)})) << prefix;
    KeyDecoder silent;
    silent.setReplyMode(ReplyMode::due);
    silent.feed(prefix);
    EXPECT_EQ(silent.next(), std::nullopt) << prefix;
    silent.setReplyMode(ReplyMode::none);
    EXPECT_EQ(silent.next(), std::nullopt) << prefix;
    silent.timeOut();
    EXPECT_EQ(drain(silent), std::vector<Key>{alt(prefix[1])}) << prefix;
  }
}

// Replies as a hostile or broken terminal sends them, with the answer typed
// behind them: in the window (replies due throughout), after it (none due),
// and across its end (due for the first `split` bytes only), at every split
// point. None of it is a key, and each ends without a time-out: nothing is
// left waiting.
struct StretchedReply {
  const char* what;
  std::string bytes;
  std::vector<std::string> replies;  // as taken, 7-bit
  bool afterTheWindow;               // also a reply when it begins after the window
};

std::string manyParameters(const std::string& marker, int count, const std::string& final) {
  std::string bytes = "\x1b[" + marker + "64";
  for (int i = 0; i < count; ++i) bytes += ";1";
  return bytes + final;
}

const StretchedReply kStretchedReplies[] = {
    {"attributes with 550 parameters", manyParameters("?", 550, "c"), {}, true},
    {"secondary attributes with 550 parameters", manyParameters(">", 550, "c"), {}, true},
    {"OSC 12 unterminated, then the attributes", "\x1b]12;rgb:ffff/0000/0000\x1b[?64;1c",
     {"\x1b[?64;1c"}, false},
    {"NUL inside the attributes", "\x1b[?\0"s "1;2c", {"\x1b[?1;2c"}, true},
    {"CAN inside the secondary attributes", "\x1b[>41;\x18" "380;0c", {"\x1b[>41;380;0c"}, true},
    {"attributes", "\x1b[?64;1;2;6;22c", {"\x1b[?64;1;2;6;22c"}, true},
    {"mode report", "\x1b[?1;2$y", {"\x1b[?1;2$y"}, true},
    {"8-bit attributes", "\x9b?64;1c", {"\x1b[?64;1c"}, true},
    {"8-bit attributes with 550 parameters", "\x9b" + manyParameters("?", 550, "c").substr(2), {}, true},
};

struct Decoded {
  std::vector<Key> keys;
  std::vector<std::string> replies;
};

// `bytes` fed in pieces of `piece` bytes, replies due for the first `split`
// bytes; no time-out.
Decoded decodeAcross(const std::string& bytes, std::size_t split, std::size_t piece) {
  KeyDecoder decoder;
  Decoded out;
  for (std::size_t at = 0; at < bytes.size();) {
    decoder.setReplyMode(at < split ? ReplyMode::due : ReplyMode::none);
    const std::size_t end = std::min({bytes.size(), at + piece, at < split ? split : bytes.size()});
    EXPECT_EQ(decoder.feed(std::string_view(bytes).substr(at, end - at)), end - at);
    at = end;
    for (const Key& k : drain(decoder)) out.keys.push_back(k);
    while (std::optional<std::string> reply = decoder.takeReply()) out.replies.push_back(*reply);
  }
  EXPECT_FALSE(decoder.incomplete());
  return out;
}

TEST(KeyDecoder, StretchedRepliesAreNoKeysInAndAfterTheWindow) {
  const std::string answer = "4.2\r";
  const std::vector<Key> answerKeys = {ch('4'), ch('.'), ch('2'), ch(13)};
  for (const StretchedReply& c : kStretchedReplies) {
    const std::string bytes = c.bytes + answer;
    const std::size_t whole = bytes.size();
    // Split points from the introducer's end on: every one for the short
    // replies, a few around the bound and the ends for the long ones.
    std::vector<std::size_t> splits;
    for (std::size_t split = c.bytes[0] == '\x1b' ? 2 : 1; split <= c.bytes.size(); ++split)
      if (c.bytes.size() < 100 || split < 20 || split + 20 > c.bytes.size() || split % 97 == 0 ||
          (split > 1000 && split < 1040))
        splits.push_back(split);
    for (std::size_t split : splits) {
      for (std::size_t piece : {whole, std::size_t{1}, std::size_t{7}}) {
        const Decoded across = decodeAcross(bytes, split, piece);
        EXPECT_EQ(across.keys, answerKeys) << c.what << ", window ends at " << split << ", pieces of " << piece;
        EXPECT_EQ(across.replies, c.replies) << c.what << ", window ends at " << split;
      }
      const Decoded in = decodeAcross(bytes, whole, split);
      EXPECT_EQ(in.keys, answerKeys) << c.what << ", in the window, pieces of " << split;
      EXPECT_EQ(in.replies, c.replies) << c.what << ", in the window, pieces of " << split;
      if (!c.afterTheWindow) continue;
      const Decoded after = decodeAcross(bytes, 0, split);
      EXPECT_EQ(after.keys, answerKeys) << c.what << ", after the window, pieces of " << split;
      EXPECT_EQ(after.replies, c.replies) << c.what << ", after the window, pieces of " << split;
    }
  }
}

// A reply dropped for its length is dropped up to its end in as many
// pieces as it comes, the decoder never full; a second of silence (the
// time-out) ends it, and what comes next is keys.
TEST(KeyDecoder, LongReplyIsDroppedToItsEndOrTheSilence) {
  KeyDecoder decoder;
  decoder.setReplyMode(ReplyMode::due);
  decoder.feed("\x1b[?64");
  decoder.setReplyMode(ReplyMode::none);
  std::string parameters;
  while (parameters.size() < 1000) parameters += ";1";
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(decoder.feed(parameters), 1000u);
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::reply);
  }
  decoder.timeOut();
  EXPECT_FALSE(decoder.incomplete());
  decoder.feed("x\x1b\\");
  EXPECT_EQ(drain(decoder), (std::vector<Key>{ch('x'), alt('\\')}));
  EXPECT_EQ(decoder.takeReply(), std::nullopt);
}

// Alt+P and Alt+] after the window are keys, whatever follows them.
TEST(KeyDecoder, AltPAndAltRightBracketAfterTheWindowAreKeys) {
  for (const std::string prefix : {"\x1bP", "\x1b]"}) {
    for (const std::string rest : {"", "12\r", "x\x1b[A"}) {
      std::vector<Key> expected = {alt(prefix[1])};
      const std::vector<Key> restKeys = decodeWhole(rest);
      expected.insert(expected.end(), restKeys.begin(), restKeys.end());
      EXPECT_EQ(decodeWhole(prefix + rest), expected) << prefix << rest;
      EXPECT_EQ(decodeByteByByte(prefix + rest), expected) << prefix << rest;
    }
  }
}

// An Escape typed while replies are due: before a reply's own ESC, or
// followed after the short wait by a byte that continues no reply, it is
// the Esc key; a lone one stays the Esc key once the window closes. Typed
// with its key at once, Alt still counts.
TEST(KeyDecoder, EscapeWhileRepliesAreDue) {
  struct Case {
    const char* what;
    std::string first;  // fed, then the short wait runs out
    std::string later;  // fed after it, replies still due
    std::vector<Key> keys;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"Esc, then the attributes", "12\x1b", "\x1b[?64;1c", {ch('1'), ch('2'), kEsc}, {"\x1b[?64;1c"}},
      {"Esc and the attributes at once", "12\x1b\x1b[?64;1c", "", {ch('1'), ch('2'), kEsc}, {"\x1b[?64;1c"}},
      {"Esc, then a colour", "\x1b", "\x1b]12;rgb:0/0/0\a", {kEsc}, {"\x1b]12;rgb:0/0/0\a"}},
      {"Esc, then 8-bit attributes", "\x1b", "\x9b?64c", {kEsc}, {"\x1b[?64c"}},
      {"Esc, then 3", "12\x1b", "3", {ch('1'), ch('2'), kEsc, ch('3')}, {}},
      {"Esc, then Alt+3", "\x1b", "\x1b" "3", {kEsc, alt('3')}, {}},
      {"Esc, then [ and a letter", "\x1b", "[A", {kEsc, ch('['), ch('A')}, {}},
      {"Esc, then the attributes in pieces", "\x1b", "[", {kEsc, ch('[')}, {}},
      {"Esc that was a reply's", "\x1b", "[?6c", {}, {"\x1b[?6c"}},
      {"Alt+3 at once", "\x1b" "3", "", {alt('3')}, {}},
      {"Up at once", "\x1bOA", "", {key(SpecialKey::up)}, {}},
      {"Esc Esc at once", "\x1b\x1b", "", {kEsc, kEsc}, {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.setReplyMode(ReplyMode::due);
    decoder.feed(c.first);
    std::vector<Key> keys = drain(decoder);
    decoder.keyTimeOut();
    for (const Key& k : drain(decoder)) keys.push_back(k);
    decoder.feed(c.later);
    for (const Key& k : drain(decoder)) keys.push_back(k);
    decoder.setReplyMode(ReplyMode::none);  // the window closes
    for (const Key& k : drain(decoder)) keys.push_back(k);
    decoder.timeOut();
    for (const Key& k : drain(decoder)) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.what;
    std::vector<std::string> replies;
    while (std::optional<std::string> reply = decoder.takeReply()) replies.push_back(*reply);
    EXPECT_EQ(replies, c.replies) << c.what;
  }
}

// While replies are due a lone Escape waits for its next byte, as a key's
// Escape first, then as a reply's start, once the replies are no longer
// awaited too: the rest of a reply makes it one, the silence the Esc key.
// With no reply awaited it waits as a key's.
TEST(KeyDecoder, LoneEscapeWhileDueWaitsForItsNextByte) {
  for (const bool replyFollows : {true, false}) {
    KeyDecoder decoder;
    decoder.setReplyMode(ReplyMode::due);
    decoder.feed("\x1b");
    EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::escape);
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.setReplyMode(ReplyMode::none);
    EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::escape);
    decoder.keyTimeOut();
    EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::reply);
    EXPECT_EQ(decoder.next(), std::nullopt);
    if (replyFollows) {
      decoder.feed("[?6c");
      EXPECT_EQ(decoder.next(), std::nullopt);
      EXPECT_EQ(decoder.takeReply(), "\x1b[?6c");
    } else {
      decoder.timeOut();
      EXPECT_EQ(decoder.next(), kEsc);
    }
    EXPECT_FALSE(decoder.incomplete());
  }
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::key);
  decoder.feed("[?6");
  EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::reply);
}

// Outside the window an Escape typed before a late reply stays the Esc key.
TEST(KeyDecoder, EscapeBeforeALateReplyIsTheEscKey) {
  for (const std::string reply : {"\x1b[?64;1c", "\x9b?64;1c"}) {
    std::vector<std::string> replies;
    EXPECT_EQ(decodeInPieces("\x1b" + reply, {}, &replies), std::vector<Key>{kEsc});
    EXPECT_EQ(replies, std::vector<std::string>{"\x1b[?64;1c"});
  }
}

TEST(KeyDecoder, AllCasesInOneStream) {
  std::string bytes;
  std::vector<Key> keys;
  for (const Case& c : kCases) {
    bytes += c.bytes + "\r";
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.push_back(ch(13));
  }
  // A Linux console sequence cut short takes no byte after it, and an
  // Escape before the Enter would be Alt+Enter: both change the joined
  // stream, so it is compared with its own decoding in pieces.
  const std::vector<Key> whole = decodeWhole(bytes);
  EXPECT_EQ(decodeByteByByte(bytes), whole);
  EXPECT_EQ(decodeInPieces(bytes, {7, 3, 11, 1, 64, 5}), whole);
}

TEST(KeyDecoder, WhatWaitsForMoreBytes) {
  struct Wait {
    std::string bytes;
    bool incomplete;
  };
  const Wait cases[] = {
      {"\x1b", true},      {"\x1b[", true},      {"\x1bO", true},   {"\x1b[1;", true},
      {"\x1b[[", true},    {"\x1b\x1b", true},   {"\x1b\x1b[", true}, {"\x1b[2", true},
      {"\xc3", true},      {"\xe2\x98", true},   {"a\x1b", true},   {"\x1b\xe2", true},
      {"", false},         {"a", false},         {"\x1b[A", false}, {"\x1b" "a", false},
      {"\x1b[200~", false}, {"\xc3\xa9", false}, {"\x80", false},   {"\x1b[[B", false},
      // No reply awaited: ESC P is Alt+P at once, whatever follows.
      {"\x1bP", false},    {"\x1bP1$r2 q", false}, {"\x1b]12;?\x1b", true},
      {"\x1bP1$r2 q\x1b\\", false}, {"\x1b]12;x\a", false}, {"\x1bPa\r", false},
  };
  for (const Wait& w : cases) {
    KeyDecoder decoder;
    decoder.feed(w.bytes);
    EXPECT_EQ(decoder.incomplete(), w.incomplete) << testing::PrintToString(w.bytes);
  }
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeOut) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.incomplete());
  decoder.timeOut();
  EXPECT_FALSE(decoder.incomplete());
  EXPECT_EQ(decoder.next(), kEsc);
  EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(KeyDecoder, KeysBeforeAHeldEscapeComeAtOnce) {
  KeyDecoder decoder;
  decoder.feed("ab\x1b");
  EXPECT_EQ(decoder.next(), ch('a'));
  EXPECT_EQ(decoder.next(), ch('b'));
  EXPECT_EQ(decoder.next(), std::nullopt);
  decoder.feed("[D");
  EXPECT_EQ(decoder.next(), key(SpecialKey::left));
  EXPECT_FALSE(decoder.incomplete());
}

TEST(KeyDecoder, KeysAfterATimeOutFollowTheFlushedOnes) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  decoder.timeOut();
  decoder.feed("[A");
  EXPECT_EQ(drain(decoder), (std::vector<Key>{kEsc, ch('['), ch('A')}));
}

TEST(KeyDecoder, TimeOutWithNothingHeldGivesNothing) {
  KeyDecoder decoder;
  decoder.timeOut();
  EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(KeyDecoder, ClearForgetsHeldBytesAndKeys) {
  KeyDecoder decoder;
  decoder.feed("x\x1b[1;");
  decoder.clear();
  EXPECT_FALSE(decoder.incomplete());
  decoder.feed("A");
  EXPECT_EQ(drain(decoder), std::vector<Key>{ch('A')});

  decoder.feed("\x1b");
  decoder.timeOut();
  decoder.clear();
  EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(KeyDecoder, EndlessParametersAreCutWithoutWaiting) {
  KeyDecoder decoder;
  decoder.feed("\x1b[" + std::string(200, '1'));
  EXPECT_EQ(decoder.next(), kUnknown);
  const std::vector<Key> rest = drain(decoder);
  EXPECT_EQ(rest, std::vector<Key>(200 - 62, ch('1')));
  EXPECT_FALSE(decoder.incomplete());
}

// A paste longer than the decoder holds: it takes what fits, more as keys
// are taken, a sequence cut by the limit whole once the rest comes, and
// nothing is lost or reordered.
TEST(KeyDecoder, HoldsAtMostItsCapacity) {
  std::string bytes;
  std::vector<Key> typed;
  for (int i = 0; bytes.size() < 3 * KeyDecoder::kCapacity; ++i) {
    const bool ctrlLeft = i % 50 == 49;
    bytes += ctrlLeft ? "\x1b[1;5D" : std::string(1, static_cast<char>('a' + i % 26));
    typed.push_back(ctrlLeft ? key(SpecialKey::left, kCtrl) : ch(static_cast<std::uint8_t>('a' + i % 26)));
  }
  KeyDecoder decoder;
  std::vector<Key> keys;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t taken = decoder.feed(rest);
    rest.remove_prefix(taken);
    if (!rest.empty()) {
      EXPECT_EQ(decoder.room(), 0u);
    }
    for (int i = 0; i < 100; ++i)
      if (std::optional<Key> k = decoder.next()) keys.push_back(*k);
    EXPECT_LE(decoder.room(), 100u * 7);
  }
  for (const Key& k : drain(decoder)) keys.push_back(k);
  EXPECT_EQ(decoder.room(), KeyDecoder::kCapacity);
  EXPECT_EQ(keys, typed);
}

}  // namespace
}  // namespace torvex
