#include "platform/protocol/key_decoder.h"

#include <algorithm>

#include "console/key_codes.h"
#include "platform/protocol/cp437.h"

namespace torvex {

namespace {

using code::kEscape;
// ESC [ begins a control sequence (CSI), ESC O a single shift 3 (SS3).
constexpr unsigned char kCsiIntroducer = '[';
constexpr unsigned char kSs3Introducer = 'O';
// ESC P begins a device control string (DCS), ESC ] an operating system
// command (OSC); ST (ESC \) or BEL ends either.
constexpr unsigned char kDcsIntroducer = 'P';
constexpr unsigned char kOscIntroducer = ']';
constexpr unsigned char kStringTerminator = '\\';
constexpr unsigned char kBellByte = code::kCtrlG;
// The Backspace key of a terminal sends DEL; on a PC it is code 8.
constexpr unsigned char kTerminalBackspace = 0x7F;
// The same introducers and terminator as single bytes, as a terminal that
// uses 8-bit controls sends them in its replies.
constexpr unsigned char kC1Dcs = 0x90;
constexpr unsigned char kC1Csi = 0x9B;
constexpr unsigned char kC1StringTerminator = 0x9C;
constexpr unsigned char kC1Osc = 0x9D;
// CAN and SUB cancel a string or sequence under way (ECMA-48).
constexpr unsigned char kCancel = 0x18;
constexpr unsigned char kSubstitute = 0x1A;
// A reply is kept (for what it tells) up to this many bytes; a longer one is
// dropped up to its end, however long.
constexpr std::size_t kLongestReply = 1024;
// A control sequence still without its final byte after this many bytes is
// cut there and taken as an unknown key, so that a stream of parameter bytes
// cannot grow the held bytes without end.
constexpr std::size_t kLongestSequence = 64;

using Wait = KeyDecoder::Wait;
using ReplyShape = KeyDecoder::ReplyShape;

// The outcome of decoding the bytes at the front of what is held: either the
// first `length` bytes are one key, one reply of the terminal or bytes
// dropped, or they could be the start of a longer sequence and the decoder
// needs more bytes to tell (`wait` says for what).
//
// A step is decoded in one of two situations: more bytes may still come, so
// an incomplete sequence waits for them; or, with `timedOut` set, none came
// within the wait, and the held bytes are taken as the keys they are on
// their own (a lone Escape is the Esc key), a reply cut short dropped.
struct Step {
  enum class Is : std::uint8_t { key, reply, dropped };
  Wait wait = Wait::none;
  std::size_t length = 0;
  Key key;
  Is is = Is::key;
  // Of a reply taken: the shape of the reply the bytes after it continue,
  // too long to keep. Of one waiting for the rest: its shape.
  ReplyShape shape = ReplyShape::none;
  bool needMore() const { return wait != Wait::none; }
};

Step more(Wait wait = Wait::key, ReplyShape shape = ReplyShape::none) {
  Step step;
  step.wait = wait;
  step.shape = shape;
  return step;
}
Step take(std::size_t length, Key key) {
  Step step;
  step.length = length;
  step.key = key;
  return step;
}
Step reply(std::size_t length) {
  Step step;
  step.length = length;
  step.is = Step::Is::reply;
  return step;
}
Step dropped(std::size_t length, ReplyShape continued = ReplyShape::none) {
  Step step;
  step.length = length;
  step.is = Step::Is::dropped;
  step.shape = continued;
  return step;
}

Key unknown() { return keys::kUnknown; }
Key function(int number, std::uint8_t mods = 0) {
  return Key::named(SpecialKey::function, mods, static_cast<std::uint8_t>(number));
}
Key altCharacter(unsigned char c) { return Key::named(SpecialKey::altCharacter, kAlt, c); }

unsigned char byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// A byte below 128 on its own. Ctrl+Space and Ctrl+2 send NUL.
Key plainByte(unsigned char c) {
  if (c == code::kNul) return Key::named(SpecialKey::ctrl2);
  if (c == kTerminalBackspace) return keys::kBackspace;
  return Key::character(c);
}

// The number of bytes of a UTF-8 character with lead byte `lead`, 0 if no
// character starts with it.
std::size_t utf8Size(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range excludes overlong forms, surrogates and code
// points beyond U+10FFFF.
bool validSecond(unsigned char lead, unsigned char c) {
  if (lead == 0xE0) return c >= 0xA0 && c <= 0xBF;
  if (lead == 0xED) return c >= 0x80 && c <= 0x9F;
  if (lead == 0xF0) return c >= 0x90 && c <= 0xBF;
  if (lead == 0xF4) return c >= 0x80 && c <= 0x8F;
  return c >= 0x80 && c <= 0xBF;
}

// A character of two to four bytes becomes its code page 437 code. Broken
// UTF-8 becomes one unknown key for the longest valid start, and the byte
// that broke it is decoded afresh.
Step decodeUtf8(std::string_view bytes, bool timedOut) {
  const unsigned char lead = byteAt(bytes, 0);
  const std::size_t size = utf8Size(lead);
  if (size == 0) return take(1, unknown());
  char32_t cp = lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    if (i == bytes.size()) return timedOut ? take(i, unknown()) : more();
    const unsigned char c = byteAt(bytes, i);
    const bool valid = i == 1 ? validSecond(lead, c) : (c & 0xC0) == 0x80;
    if (!valid) return take(i, unknown());
    cp = (cp << 6) | (c & 0x3F);
  }
  const std::optional<std::uint8_t> code = cp437Code(cp);
  return take(size, code ? Key::character(*code) : unknown());
}

// The most parameters a key's control sequence has: the key's number and
// its modifiers.
constexpr int kMostParameters = 2;
// The largest parameter taken; a longer number is no key a terminal sends.
constexpr int kLargestParameter = 9999;

// The parameters of a control sequence: at most kMostParameters numbers
// separated by ';', any of them possibly left out (0).
struct Parameters {
  bool valid = true;
  int count = 0;
  int value[kMostParameters] = {};
};

Parameters parseParameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  p.count = 1;
  for (char c : text) {
    if (c == ';') {
      if (p.count == kMostParameters) return {false};
      ++p.count;
    } else if (c >= '0' && c <= '9') {
      int& v = p.value[p.count - 1];
      v = v * 10 + (c - '0');
      if (v > kLargestParameter) return {false};
    } else {
      return {false};  // private markers, sub-parameters
    }
  }
  return p;
}

// xterm's modifier bits (the parameter less one): Shift, Alt and Ctrl as
// torvex's own KeyModifier bits, and Meta, taken as Alt.
constexpr int kShiftAltCtrlBits = kShift | kAlt | kCtrl;
constexpr int kMetaBit = 8;
// The largest modifier parameter: every bit set, plus one.
constexpr int kLargestModifierParameter = (kShiftAltCtrlBits | kMetaBit) + 1;

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, taken
// as Alt). Left out or 1 means none; -1 for a value no terminal sends.
int modifiersOf(int parameter) {
  if (parameter <= 1) return 0;
  if (parameter > kLargestModifierParameter) return -1;
  const int bits = parameter - 1;
  return (bits & kShiftAltCtrlBits) | ((bits & kMetaBit) ? kAlt : 0);
}

// The keys of CSI n ~ (and rxvt's CSI n ^, CSI n $, CSI n @).
Key tildeKey(int n, std::uint8_t mods) {
  switch (n) {
    case 1: case 7: return Key::named(SpecialKey::home, mods);
    case 2: return Key::named(SpecialKey::insert, mods);
    case 3: return Key::named(SpecialKey::del, mods);
    case 4: case 8: return Key::named(SpecialKey::end, mods);
    case 5: return Key::named(SpecialKey::pageUp, mods);
    case 6: return Key::named(SpecialKey::pageDown, mods);
    case 11: case 12: case 13: case 14: case 15: return function(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return function(n - 11, mods);
    case 23: case 24: return function(n - 12, mods);
    default: return unknown();
  }
}

// The keys named by a final letter alone: cursor keys, Home, End, F1-F4, Shift+Tab.
Key letterKey(unsigned char finalByte, std::uint8_t mods) {
  switch (finalByte) {
    case 'A': return Key::named(SpecialKey::up, mods);
    case 'B': return Key::named(SpecialKey::down, mods);
    case 'C': return Key::named(SpecialKey::right, mods);
    case 'D': return Key::named(SpecialKey::left, mods);
    case 'H': return Key::named(SpecialKey::home, mods);
    case 'F': return Key::named(SpecialKey::end, mods);
    case 'P': case 'Q': case 'R': case 'S': return function(finalByte - 'P' + 1, mods);
    case 'Z': return Key::named(SpecialKey::backTab, mods);
    default: return unknown();
  }
}

// rxvt's cursor keys in lower case: Shift after CSI, Ctrl after SS3.
Key rxvtArrow(unsigned char finalByte, std::uint8_t mods) {
  return letterKey(static_cast<unsigned char>(finalByte - 'a' + 'A'), mods);
}

// The final bytes of CSI n ~ and of rxvt's variants, with the modifiers each
// stands for. Only '~' also takes xterm's modifier parameter (CSI n ; m ~).
struct NumberedKeySuffix {
  unsigned char finalByte;
  std::uint8_t modifiers;
  bool takesModifierParameter;
};

constexpr NumberedKeySuffix kNumberedKeySuffixes[] = {
    {'~', 0, true},
    {'^', kCtrl, false},
    {'$', kShift, false},
    {'@', kCtrl | kShift, false},
};

const NumberedKeySuffix* numberedKeySuffix(unsigned char finalByte) {
  for (const NumberedKeySuffix& suffix : kNumberedKeySuffixes) {
    if (suffix.finalByte == finalByte) return &suffix;
  }
  return nullptr;
}

// st outside keypad transmit mode sends some keys as the editing functions
// they stand for: ESC [ 4 h (IRM) for Ins, ESC [ P (DCH) for Del, ESC [ J
// (ED) for Ctrl+End, and so on.
struct EditingFunctionKey {
  int parameter;  // -1: none
  unsigned char finalByte;
  Key key;
};

constexpr EditingFunctionKey kEditingFunctionKeys[] = {
    {4, 'h', Key::named(SpecialKey::insert)},
    {4, 'l', Key::named(SpecialKey::insert, kShift)},
    {-1, 'L', Key::named(SpecialKey::insert, kCtrl)},
    {-1, 'P', Key::named(SpecialKey::del)},
    {2, 'K', Key::named(SpecialKey::del, kShift)},
    {-1, 'M', Key::named(SpecialKey::del, kCtrl)},
    {-1, 'J', Key::named(SpecialKey::end, kCtrl)},
    {-1, 'K', Key::named(SpecialKey::end, kShift)},
    {2, 'J', Key::named(SpecialKey::home, kShift)},
};

std::optional<Key> editingFunctionKey(const Parameters& p, unsigned char finalByte) {
  if (p.count > 1) return std::nullopt;
  const int parameter = p.count == 0 ? -1 : p.value[0];
  for (const EditingFunctionKey& k : kEditingFunctionKeys) {
    if (k.finalByte == finalByte && k.parameter == parameter) return k.key;
  }
  return std::nullopt;
}

Key csiKey(const Parameters& p, unsigned char finalByte) {
  const int first = p.value[0];
  if (std::optional<Key> key = editingFunctionKey(p, finalByte)) return *key;
  if (const NumberedKeySuffix* suffix = numberedKeySuffix(finalByte)) {
    if (p.count == 0) return unknown();
    int mods = suffix->modifiers;
    if (p.count == kMostParameters) mods = suffix->takesModifierParameter ? modifiersOf(p.value[1]) : -1;
    if (mods < 0) return unknown();
    return tildeKey(first, static_cast<std::uint8_t>(mods));
  }
  if (finalByte >= 'a' && finalByte <= 'd') return p.count == 0 ? rxvtArrow(finalByte, kShift) : unknown();
  if (finalByte == 'Z' && p.count == 0) return Key::named(SpecialKey::backTab);
  if (first > 1) return unknown();
  const int mods = modifiersOf(p.value[1]);
  if (mods < 0) return unknown();
  return letterKey(finalByte, static_cast<std::uint8_t>(mods));
}

// The application keypad's keys after SS3.
Key keypadKey(unsigned char finalByte) {
  if (finalByte == 'M') return keys::kEnter;
  if (finalByte == 'X') return Key::character('=');
  if (finalByte >= 'j' && finalByte <= 'y')
    return Key::character(static_cast<std::uint8_t>("*+,-./0123456789"[finalByte - 'j']));
  return unknown();
}

// SS3 takes its modifier either alone (SS3 5 P) or as 1;m.
Key ss3Key(const Parameters& p, unsigned char finalByte) {
  if (finalByte == 'Z') return unknown();
  if (p.count == 0) {
    if (finalByte >= 'a' && finalByte <= 'd') return rxvtArrow(finalByte, kCtrl);
    const Key key = letterKey(finalByte, 0);
    return key.special == SpecialKey::unknown ? keypadKey(finalByte) : key;
  }
  const int parameter = p.count == 1 ? p.value[0] : p.value[0] <= 1 ? p.value[1] : -1;
  const int mods = modifiersOf(parameter);
  if (mods < 0) return unknown();
  return letterKey(finalByte, static_cast<std::uint8_t>(mods));
}

// The Linux console's F1-F5: CSI [ A to CSI [ E.
Step decodeLinuxFunction(std::string_view bytes, bool timedOut) {
  if (bytes.size() < 4) return timedOut ? take(3, unknown()) : more();
  const unsigned char c = byteAt(bytes, 3);
  if (c >= 'A' && c <= 'E') return take(4, function(c - 'A' + 1));
  return isFinalByte(c) ? take(4, unknown()) : take(3, unknown());
}

// How far a control sequence at the front of the bytes reaches.
struct Extent {
  enum class Kind : std::uint8_t {
    needMore,  // it could still grow
    alone,     // nothing continues ESC [ or ESC O: the two bytes stand alone
    cut,       // broken off before a final byte: `length` bytes are one unknown key
    whole,     // `length` bytes up to and with the final byte
  };
  Kind kind;
  std::size_t length = 0;
  std::size_t parametersEnd = 0;  // of a whole sequence: where its parameter bytes end
};

// ESC [ or ESC O, parameter bytes, intermediate bytes, a final byte.
Extent findExtent(std::string_view bytes, bool timedOut) {
  using Kind = Extent::Kind;
  const unsigned char introducer = byteAt(bytes, 1);
  const std::size_t limit = std::min(bytes.size(), kLongestSequence);
  std::size_t i = 2;
  while (i < limit && isParameter(byteAt(bytes, i))) ++i;
  const std::size_t parametersEnd = i;
  // rxvt ends Shift+key with '$', an intermediate byte by the standard.
  const bool rxvtShift = introducer == kCsiIntroducer && i > 2 && i < limit && byteAt(bytes, i) == '$';
  while (!rxvtShift && i < limit && isIntermediate(byteAt(bytes, i))) ++i;
  if (i == kLongestSequence) return {Kind::cut, i};
  if (i == bytes.size() && !timedOut) return {Kind::needMore};
  if (i == bytes.size() || (!isFinalByte(byteAt(bytes, i)) && !rxvtShift)) {
    return i == 2 ? Extent{Kind::alone, 2} : Extent{Kind::cut, i};
  }
  return {Kind::whole, i + 1, parametersEnd};
}

// '<' to '?' first in a control sequence: a report or a reply (device
// attributes, a mode report, say), never a key.
bool isPrivateMarker(unsigned char c) { return c >= '<' && c <= '?'; }

// A whole sequence as a key. One with intermediate bytes, or with parameters
// that are not one or two plain numbers, is an unknown key.
Key interpretSequence(std::string_view bytes, const Extent& extent) {
  const std::size_t finalAt = extent.length - 1;
  if (finalAt != extent.parametersEnd) return unknown();
  const Parameters p = parseParameters(bytes.substr(2, extent.parametersEnd - 2));
  if (!p.valid) return unknown();
  const unsigned char finalByte = byteAt(bytes, finalAt);
  return byteAt(bytes, 1) == kCsiIntroducer ? csiKey(p, finalByte) : ss3Key(p, finalByte);
}

// ESC [ or ESC O and what follows, up to the final byte. Without anything
// that can continue the sequence, the two bytes are Alt+'[' or Alt+'O'.
Step decodeSequence(std::string_view bytes, bool timedOut) {
  const unsigned char introducer = byteAt(bytes, 1);
  if (introducer == kCsiIntroducer && bytes.size() > 2 && byteAt(bytes, 2) == '[')
    return decodeLinuxFunction(bytes, timedOut);
  const Extent extent = findExtent(bytes, timedOut);
  switch (extent.kind) {
    case Extent::Kind::needMore: return more();
    case Extent::Kind::alone: return take(2, altCharacter(introducer));
    case Extent::Kind::cut: return take(extent.length, unknown());
    case Extent::Kind::whole: return take(extent.length, interpretSequence(bytes, extent));
  }
  return more();
}

bool startsControlString(std::string_view bytes) {
  return bytes.size() >= 2 && byteAt(bytes, 0) == kEscape &&
         (byteAt(bytes, 1) == kDcsIntroducer || byteAt(bytes, 1) == kOscIntroducer);
}

// A DCS or OSC string from `bodyStart` on, the form of the replies to
// DECRQSS and OSC 12, while no reply is due: up to its terminator a reply.
// A byte that no reply holds (a control byte, an Escape of another
// sequence) or a string too long for one breaks it off: the introducer is
// then Alt+P or Alt+] (its 8-bit form an unknown key), and the bytes behind
// it keys.
Step decodeControlString(std::string_view bytes, std::size_t bodyStart, bool timedOut) {
  const Step alone = bodyStart == 2 ? take(2, altCharacter(byteAt(bytes, 1))) : take(1, unknown());
  const std::size_t limit = std::min(bytes.size(), kLongestSequence);
  for (std::size_t i = bodyStart; i < limit; ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (c == kBellByte || c == kC1StringTerminator) return reply(i + 1);
    if (c == kEscape) {
      if (i + 1 == bytes.size()) return timedOut ? alone : more();
      return byteAt(bytes, i + 1) == kStringTerminator ? reply(i + 2) : alone;
    }
    if (c < 0x20 || c > 0x7E) return alone;
  }
  if (limit == kLongestSequence || timedOut) return alone;
  return more();
}

// Whether the Escape at `at` introduces a reply: a DCS or OSC string, or a
// control sequence with a private marker. Empty while the bytes held do not
// tell yet.
std::optional<bool> replyIntroducedAt(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return std::nullopt;
  const unsigned char c = byteAt(bytes, at + 1);
  if (c == kDcsIntroducer || c == kOscIntroducer) return true;
  if (c != kCsiIntroducer) return false;
  if (at + 2 >= bytes.size()) return std::nullopt;
  return isPrivateMarker(byteAt(bytes, at + 2));
}

// A reply's string from `bodyStart` up to its terminator (BEL, ST in either
// form), whatever it holds on the way: control bytes, broken UTF-8, an
// Escape of no reply. CAN and SUB cancel it, and the introducer of another
// reply breaks it off: what came of it is dropped. Past kLongestReply bytes,
// or when the bytes continue a string already dropped (`dropping`), it is
// dropped up to its end, in as many pieces as it comes. Cut short by the
// time-out, it is dropped too.
Step replyString(std::string_view bytes, std::size_t bodyStart, bool timedOut, bool dropping, Wait wait) {
  const std::size_t limit = dropping ? bytes.size() : std::min(bytes.size(), kLongestReply);
  auto ended = [dropping](std::size_t length) { return dropping ? dropped(length) : reply(length); };
  for (std::size_t i = bodyStart; i < limit; ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (c == kBellByte || c == kC1StringTerminator) return ended(i + 1);
    if (c == kCancel || c == kSubstitute) return dropped(i + 1);
    if (c != kEscape) continue;
    if (i + 1 < bytes.size() && byteAt(bytes, i + 1) == kStringTerminator) return ended(i + 2);
    const std::optional<bool> introducer = replyIntroducedAt(bytes, i);
    if (!introducer) return timedOut ? dropped(bytes.size()) : more(wait, ReplyShape::string);
    if (*introducer) return dropped(i);
  }
  if (timedOut && limit == bytes.size()) return dropped(limit);
  if (dropping || limit == kLongestReply) return dropped(limit, ReplyShape::string);
  return more(wait, ReplyShape::string);
}

// A reply's control sequence from `parametersStart` through its final byte,
// however long, whatever control bytes it holds on the way (they are no
// keys, and left out of the reply taken). An Escape or a byte beyond ASCII
// breaks it off: what came of it is dropped, and that byte decoded afresh.
// Past kLongestReply bytes, or when the bytes continue a sequence already
// dropped, it is dropped up to its final byte; cut short by the time-out,
// too.
Step replySequence(std::string_view bytes, std::size_t parametersStart, bool timedOut, bool dropping) {
  const std::size_t limit = dropping ? bytes.size() : std::min(bytes.size(), kLongestReply);
  for (std::size_t i = parametersStart; i < limit; ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (isFinalByte(c)) return dropping ? dropped(i + 1) : reply(i + 1);
    if (c == kEscape || c > kTerminalBackspace) return dropped(i);
  }
  if (timedOut && limit == bytes.size()) return dropped(limit);
  if (dropping || limit == kLongestReply) return dropped(limit, ReplyShape::sequence);
  return more(Wait::reply, ReplyShape::sequence);
}

// What has the shape of a reply, whether replies are due or not: a control
// sequence with a private marker, 7- or 8-bit, never a key; while they are
// due, DCS and OSC strings (a 7-bit one perhaps Alt+P or Alt+] typed, so
// waited for only as long as they are due), any 8-bit control sequence, and
// a single-byte ST alone. Once replies are no longer due, an 8-bit string
// is a reply only whole and clean, as a 7-bit one is.
std::optional<Step> decodeReply(std::string_view bytes, bool timedOut, bool due) {
  const unsigned char c = byteAt(bytes, 0);
  if (c == kC1StringTerminator && due) return reply(1);
  if (c == kC1Dcs || c == kC1Osc)
    return due ? replyString(bytes, 1, timedOut, false, Wait::reply) : decodeControlString(bytes, 1, timedOut);
  if (c == kC1Csi) {
    if (due) return replySequence(bytes, 1, timedOut, false);
    if (bytes.size() == 1) return timedOut ? take(1, unknown()) : more();
    if (isPrivateMarker(byteAt(bytes, 1))) return replySequence(bytes, 1, timedOut, false);
    return take(1, unknown());
  }
  if (c != kEscape || bytes.size() < 2) return std::nullopt;
  const unsigned char introducer = byteAt(bytes, 1);
  if (due && (introducer == kDcsIntroducer || introducer == kOscIntroducer))
    return replyString(bytes, 2, timedOut, false, Wait::window);
  if (introducer == kCsiIntroducer && bytes.size() > 2 && isPrivateMarker(byteAt(bytes, 2)))
    return replySequence(bytes, 2, timedOut, false);
  return std::nullopt;
}

// A reply in 7-bit controls: its introducer and string terminator in their
// 7-bit forms, and a control sequence without the control bytes it held.
std::string sevenBitReply(std::string_view bytes) {
  const unsigned char first = byteAt(bytes, 0);
  if (first == kC1StringTerminator) return "\x1b\\";
  unsigned char introducer = 0;
  switch (first) {
    case kC1Dcs: introducer = kDcsIntroducer; break;
    case kC1Csi: introducer = kCsiIntroducer; break;
    case kC1Osc: introducer = kOscIntroducer; break;
    default: introducer = byteAt(bytes, 1);
  }
  const bool sequence = introducer == kCsiIntroducer;
  bytes.remove_prefix(first == kEscape ? 2 : 1);
  const bool c1Terminated = !sequence && !bytes.empty() && byteAt(bytes, bytes.size() - 1) == kC1StringTerminator;
  if (c1Terminated) bytes.remove_suffix(1);
  std::string reply{static_cast<char>(kEscape), static_cast<char>(introducer)};
  for (char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!sequence || (u >= 0x20 && u != kTerminalBackspace)) reply += c;
  }
  if (c1Terminated) reply += "\x1b\\";
  return reply;
}

bool startsSequence(std::string_view bytes) {
  return bytes.size() >= 2 && byteAt(bytes, 0) == kEscape &&
         (byteAt(bytes, 1) == kCsiIntroducer || byteAt(bytes, 1) == kSs3Introducer);
}

Step decodeAt(std::string_view bytes, bool timedOut, bool due);

// Alt in front of a key: a character becomes Alt+character, a named key
// gains Alt.
Step withAlt(Step step) {
  if (step.needMore()) return step;
  Key& key = step.key;
  if (key.kind == Key::Kind::character) key = altCharacter(key.code);
  else if (key.special != SpecialKey::unknown) key.modifiers |= kAlt;
  ++step.length;
  return step;
}

bool isEightBitIntroducer(unsigned char c) {
  return c == kC1Dcs || c == kC1Csi || c == kC1Osc || c == kC1StringTerminator;
}

// ESC alone is the Esc key; ESC before a byte is Alt with it; ESC before a
// whole control sequence (rxvt, or xterm with "meta sends escape") is Alt
// with that key. Before a reply, or while replies are due before another
// ESC (which may begin one), it is the Esc key at once. While replies are
// due, ESC alone and ESC [ may still begin a reply: they wait as long as
// replies are due.
Step decodeEscape(std::string_view bytes, bool timedOut, bool due) {
  if (bytes.size() == 1) return timedOut ? take(1, keys::kEsc) : more(due ? Wait::window : Wait::key);
  const unsigned char second = byteAt(bytes, 1);
  if (isEightBitIntroducer(second) || (due && second == kEscape)) return take(1, keys::kEsc);
  if (due && bytes.size() == 2 && second == kCsiIntroducer)
    return timedOut ? take(2, altCharacter(second)) : more(Wait::window);
  if (startsSequence(bytes)) return decodeSequence(bytes, timedOut);
  if (startsControlString(bytes)) return decodeControlString(bytes, 2, timedOut);
  if (second != kEscape) return withAlt(decodeAt(bytes.substr(1), timedOut, due));
  if (bytes.size() == 2) return timedOut ? take(1, keys::kEsc) : more();
  if (replyIntroducedAt(bytes, 1).value_or(false)) return take(1, keys::kEsc);
  if (!startsSequence(bytes.substr(1))) return take(1, keys::kEsc);
  const Step inner = decodeSequence(bytes.substr(1), timedOut);
  if (inner.needMore()) return more();
  if (inner.length == 2 && inner.key.special == SpecialKey::altCharacter)
    return take(1, keys::kEsc);
  return withAlt(inner);
}

// An Escape that has outlasted the short wait while replies were due is the
// Esc key, unless what follows continues a reply (taken as one before this):
// alone or before '[' it waits on while they are due.
Step decodeWaitedEscape(std::string_view bytes, bool timedOut, bool due) {
  const bool mayContinue = bytes.size() == 1 || (bytes.size() == 2 && byteAt(bytes, 1) == kCsiIntroducer);
  if (due && mayContinue && !timedOut) return more(Wait::window);
  return take(1, keys::kEsc);
}

Step decodeAt(std::string_view bytes, bool timedOut, bool due) {
  const unsigned char c = byteAt(bytes, 0);
  if (c == kEscape) return decodeEscape(bytes, timedOut, due);
  if (c < 0x80) return take(1, plainByte(c));
  return decodeUtf8(bytes, timedOut);
}

// Where the body of a reply begins, after its 7- or 8-bit introducer.
std::size_t bodyStart(std::string_view bytes) { return byteAt(bytes, 0) == kEscape ? 2 : 1; }

// What decoding the front of the bytes held depends on besides them.
struct Context {
  bool due = false;
  ReplyShape dropping = ReplyShape::none;
  ReplyShape begun = ReplyShape::none;
  bool escapeWaited = false;
};

Step decodeFront(std::string_view bytes, bool timedOut, const Context& context) {
  switch (context.dropping) {
    case ReplyShape::string: return replyString(bytes, 0, timedOut, true, Wait::reply);
    case ReplyShape::sequence: return replySequence(bytes, 0, timedOut, true);
    case ReplyShape::none: break;
  }
  switch (context.begun) {
    case ReplyShape::string: return replyString(bytes, bodyStart(bytes), timedOut, false, Wait::reply);
    case ReplyShape::sequence: return replySequence(bytes, bodyStart(bytes), timedOut, false);
    case ReplyShape::none: break;
  }
  if (std::optional<Step> step = decodeReply(bytes, timedOut, context.due)) return *step;
  if (context.escapeWaited && byteAt(bytes, 0) == kEscape) return decodeWaitedEscape(bytes, timedOut, context.due);
  return decodeAt(bytes, timedOut, context.due);
}

}  // namespace

std::size_t KeyDecoder::feed(std::string_view bytes) {
  held_.erase(0, start_);
  start_ = 0;
  const std::size_t taken = std::min(bytes.size(), kCapacity - held_.size());
  held_.append(bytes.substr(0, taken));
  return taken;
}

std::string_view KeyDecoder::unread() const {
  return std::string_view(held_).substr(start_);
}

bool KeyDecoder::takeFront(bool timedOut, std::optional<Key>& key, Wait* wait) {
  const std::string_view bytes = unread();
  if (bytes.empty()) return false;
  const Step step = decodeFront(bytes, timedOut, {repliesDue_, dropping_, begun_, escapeWaited_});
  if (step.needMore()) {
    // A reply that waits for its rest is read to its end, due or not.
    if (step.wait == Wait::reply && dropping_ == ReplyShape::none) begun_ = step.shape;
    if (wait) *wait = step.wait;
    return false;
  }
  start_ += step.length;
  dropping_ = step.is == Step::Is::key ? ReplyShape::none : step.shape;
  begun_ = ReplyShape::none;
  escapeWaited_ = escapeWaited_ && step.length == 0;
  if (step.is == Step::Is::reply) replies_.push_back(sevenBitReply(bytes.substr(0, step.length)));
  if (step.is == Step::Is::key) key = step.key;
  return true;
}

std::optional<Key> KeyDecoder::next() {
  if (!ready_.empty()) {
    const Key key = ready_.front();
    ready_.pop_front();
    return key;
  }
  std::optional<Key> key;
  while (takeFront(false, key)) {
    if (key) return key;
  }
  return std::nullopt;
}

std::optional<std::string> KeyDecoder::takeReply() {
  if (replies_.empty()) return std::nullopt;
  std::string bytes = std::move(replies_.front());
  replies_.pop_front();
  return bytes;
}

KeyDecoder::Wait KeyDecoder::waiting() const {
  std::string_view bytes = unread();
  Context context{repliesDue_, dropping_, begun_, escapeWaited_};
  while (!bytes.empty()) {
    const Step step = decodeFront(bytes, false, context);
    if (step.needMore()) return step.wait;
    bytes.remove_prefix(step.length);
    context.dropping = step.is == Step::Is::key ? ReplyShape::none : step.shape;
    context.begun = ReplyShape::none;
    context.escapeWaited = context.escapeWaited && step.length == 0;
  }
  // The rest of a reply dropped is still to come.
  return context.dropping == ReplyShape::none ? Wait::none : Wait::reply;
}

void KeyDecoder::keyTimeOut() {
  for (;;) {
    std::optional<Key> key;
    Wait wait = Wait::none;
    if (!takeFront(false, key, &wait)) {
      if (wait != Wait::key) break;
      takeFront(true, key);
    }
    if (key) ready_.push_back(*key);
  }
  const std::string_view bytes = unread();
  if (repliesDue_ && (bytes == "\x1b" || bytes == "\x1b[")) escapeWaited_ = true;
}

void KeyDecoder::expectReplies(bool due) {
  if (repliesDue_ && !due) {
    // The keys before a string held are decoded as they were while due.
    std::optional<Key> key;
    Wait wait = Wait::none;
    while (takeFront(false, key, &wait)) {
      if (key) ready_.push_back(*key);
      key.reset();
      wait = Wait::none;
    }
    const std::string_view bytes = unread();
    if (wait == Wait::window && startsControlString(bytes) &&
        std::all_of(bytes.begin() + 2, bytes.end(), [](char c) {
          const unsigned char u = static_cast<unsigned char>(c);
          return u == kEscape || (u >= 0x20 && u != kTerminalBackspace);
        }))
      begun_ = ReplyShape::string;
  }
  repliesDue_ = due;
}

void KeyDecoder::timeOut() {
  for (;;) {
    std::optional<Key> key;
    if (!takeFront(true, key)) break;
    if (key) ready_.push_back(*key);
  }
  held_.clear();
  start_ = 0;
  dropping_ = ReplyShape::none;
  begun_ = ReplyShape::none;
  escapeWaited_ = false;
}

void KeyDecoder::clear() {
  ready_.clear();
  std::optional<Key> key;
  Wait wait = Wait::none;
  while (takeFront(false, key, &wait)) wait = Wait::none;
  // The start of a reply stays: the rest of it is on its way. So does the
  // state of a reply being dropped.
  const bool replyStarts =
      wait == Wait::reply || (wait == Wait::window && unread() != "\x1b");
  held_ = replyStarts ? std::string(unread()) : std::string();
  held_.reserve(kCapacity);
  start_ = 0;
  if (!replyStarts) {
    begun_ = ReplyShape::none;
    escapeWaited_ = false;
  }
}

}  // namespace torvex
