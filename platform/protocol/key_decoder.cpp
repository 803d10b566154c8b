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
// While replies are due, what has the shape of one is taken whole up to its
// end, but never more than this many bytes.
constexpr std::size_t kLongestReply = 1024;
// A control sequence still without its final byte after this many bytes is
// cut there and taken as an unknown key, so that a stream of parameter bytes
// cannot grow the held bytes without end.
constexpr std::size_t kLongestSequence = 64;

// The outcome of decoding the bytes at the front of what is held: either the
// first `length` bytes are one key (or one reply of the terminal), or they
// could be the start of a longer sequence and the decoder needs more bytes
// to tell (`needMore`).
//
// A step is decoded in one of two situations: more bytes may still come, so
// an incomplete sequence waits for them; or, with `timedOut` set, none came
// within the wait, and the held bytes are taken as the keys they are on
// their own (a lone Escape is the Esc key).
struct Step {
  bool needMore = false;
  std::size_t length = 0;
  Key key;
  bool reply = false;  // the bytes are a reply of the terminal, no key
};

Step more() { return {true, 0, Key()}; }
Step take(std::size_t length, Key key) { return {false, length, key}; }
Step reply(std::size_t length) { return {false, length, Key(), true}; }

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

// A control sequence with a private marker first ('<' to '?'): a report or
// a reply (device attributes, say), never a key.
bool isReport(std::string_view bytes) {
  return byteAt(bytes, 1) == kCsiIntroducer && bytes.size() > 2 && byteAt(bytes, 2) >= '<' &&
         byteAt(bytes, 2) <= '?';
}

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
    case Extent::Kind::whole:
      if (isReport(bytes)) return reply(extent.length);
      return take(extent.length, interpretSequence(bytes, extent));
  }
  return more();
}

bool startsControlString(std::string_view bytes) {
  return bytes.size() >= 2 && byteAt(bytes, 0) == kEscape &&
         (byteAt(bytes, 1) == kDcsIntroducer || byteAt(bytes, 1) == kOscIntroducer);
}

// A DCS or OSC string, the form of the replies to DECRQSS and OSC 12: up to
// its terminator a reply. A byte that no reply holds (a control byte, an
// Escape of another sequence) or a string too long for one breaks it off:
// the two bytes are then Alt+P or Alt+], and the bytes behind them keys.
Step decodeControlString(std::string_view bytes, bool timedOut) {
  const Key alone = altCharacter(byteAt(bytes, 1));
  const std::size_t limit = std::min(bytes.size(), kLongestSequence);
  for (std::size_t i = 2; i < limit; ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (c == kBellByte) return reply(i + 1);
    if (c == kEscape) {
      if (i + 1 == bytes.size()) return timedOut ? take(2, alone) : more();
      return byteAt(bytes, i + 1) == kStringTerminator ? reply(i + 2) : take(2, alone);
    }
    if (c < 0x20 || c > 0x7E) return take(2, alone);
  }
  if (limit == kLongestSequence || timedOut) return take(2, alone);
  return more();
}

// While replies are due: a DCS or OSC string from `bodyStart` up to its
// terminator (BEL, ESC \ or the single-byte ST), whatever it holds on the
// way (a broken reply, say); at the bound what is held is dropped as it
// stands.
Step dueString(std::string_view bytes, std::size_t bodyStart, bool timedOut) {
  const std::size_t limit = std::min(bytes.size(), kLongestReply);
  for (std::size_t i = bodyStart; i < limit; ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (c == kBellByte || c == kC1StringTerminator) return reply(i + 1);
    if (c != kEscape) continue;
    if (i + 1 == bytes.size()) return timedOut ? reply(i + 1) : more();
    if (byteAt(bytes, i + 1) == kStringTerminator) return reply(i + 2);
  }
  if (limit == kLongestReply || timedOut) return reply(limit);
  return more();
}

// While replies are due: a control sequence from `parametersStart` through
// its final byte, however long. A byte that belongs to no sequence ends it
// there and is decoded afresh.
Step dueSequence(std::string_view bytes, std::size_t parametersStart, bool timedOut) {
  const std::size_t limit = std::min(bytes.size(), kLongestReply);
  std::size_t i = parametersStart;
  while (i < limit && (isParameter(byteAt(bytes, i)) || isIntermediate(byteAt(bytes, i)))) ++i;
  if (i == kLongestReply) return reply(i);
  if (i == bytes.size()) return timedOut ? reply(i) : more();
  return reply(isFinalByte(byteAt(bytes, i)) ? i + 1 : i);
}

// What has the shape of a reply while replies are due: DCS and OSC strings,
// control sequences with a private marker, and all of them with 8-bit
// introducers; a single-byte ST alone. None of it is a key.
std::optional<Step> decodeDueReply(std::string_view bytes, bool timedOut) {
  const unsigned char c = byteAt(bytes, 0);
  if (c == kC1Dcs || c == kC1Osc) return dueString(bytes, 1, timedOut);
  if (c == kC1Csi) return dueSequence(bytes, 1, timedOut);
  if (c == kC1StringTerminator) return reply(1);
  if (c != kEscape || bytes.size() < 2) return std::nullopt;
  const unsigned char introducer = byteAt(bytes, 1);
  if (introducer == kDcsIntroducer || introducer == kOscIntroducer) return dueString(bytes, 2, timedOut);
  if (introducer == kCsiIntroducer && bytes.size() > 2 && isReport(bytes)) return dueSequence(bytes, 3, timedOut);
  return std::nullopt;
}

// A reply with 8-bit introducer or terminator, written with their 7-bit
// forms, as every other reply is.
std::string sevenBitReply(std::string_view bytes) {
  std::string reply;
  switch (byteAt(bytes, 0)) {
    case kC1Dcs: reply = "\x1bP"; break;
    case kC1Csi: reply = "\x1b["; break;
    case kC1Osc: reply = "\x1b]"; break;
    case kC1StringTerminator: return "\x1b\\";
    default: return std::string(bytes);
  }
  bytes.remove_prefix(1);
  if (!bytes.empty() && byteAt(bytes, bytes.size() - 1) == kC1StringTerminator) {
    bytes.remove_suffix(1);
    reply.append(bytes);
    reply += "\x1b\\";
  } else {
    reply.append(bytes);
  }
  return reply;
}

bool startsSequence(std::string_view bytes) {
  return bytes.size() >= 2 && byteAt(bytes, 0) == kEscape &&
         (byteAt(bytes, 1) == kCsiIntroducer || byteAt(bytes, 1) == kSs3Introducer);
}

Step decodeAt(std::string_view bytes, bool timedOut);

// Alt in front of a key: a character becomes Alt+character, a named key
// gains Alt.
Step withAlt(Step step) {
  if (step.needMore) return step;
  Key& key = step.key;
  if (key.kind == Key::Kind::character) key = altCharacter(key.code);
  else if (key.special != SpecialKey::unknown) key.modifiers |= kAlt;
  ++step.length;
  return step;
}

// ESC alone is the Esc key; ESC before a byte is Alt with it; ESC before a
// whole control sequence (rxvt, or xterm with "meta sends escape") is Alt
// with that key.
Step decodeEscape(std::string_view bytes, bool timedOut) {
  if (bytes.size() == 1) return timedOut ? take(1, keys::kEsc) : more();
  if (startsSequence(bytes)) return decodeSequence(bytes, timedOut);
  if (startsControlString(bytes)) return decodeControlString(bytes, timedOut);
  if (byteAt(bytes, 1) != kEscape) return withAlt(decodeAt(bytes.substr(1), timedOut));
  if (bytes.size() == 2) return timedOut ? take(1, keys::kEsc) : more();
  if (!startsSequence(bytes.substr(1))) return take(1, keys::kEsc);
  const Step inner = decodeSequence(bytes.substr(1), timedOut);
  if (inner.needMore) return more();
  if (inner.length == 2 && inner.key.special == SpecialKey::altCharacter)
    return take(1, keys::kEsc);
  return withAlt(inner);
}

Step decodeAt(std::string_view bytes, bool timedOut) {
  const unsigned char c = byteAt(bytes, 0);
  if (c == kEscape) return decodeEscape(bytes, timedOut);
  if (c < 0x80) return take(1, plainByte(c));
  return decodeUtf8(bytes, timedOut);
}

Step decodeFront(std::string_view bytes, bool timedOut, bool repliesDue) {
  if (repliesDue) {
    if (std::optional<Step> step = decodeDueReply(bytes, timedOut)) return *step;
  }
  return decodeAt(bytes, timedOut);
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

std::optional<Key> KeyDecoder::next() {
  if (!ready_.empty()) {
    const Key key = ready_.front();
    ready_.pop_front();
    return key;
  }
  for (;;) {
    const std::string_view bytes = unread();
    if (bytes.empty()) return std::nullopt;
    const Step step = decodeFront(bytes, false, repliesDue_);
    if (step.needMore) return std::nullopt;
    start_ += step.length;
    if (!step.reply) return step.key;
    replies_.push_back(sevenBitReply(bytes.substr(0, step.length)));
  }
}

std::optional<std::string> KeyDecoder::takeReply() {
  if (replies_.empty()) return std::nullopt;
  std::string bytes = std::move(replies_.front());
  replies_.pop_front();
  return bytes;
}

bool KeyDecoder::incomplete() const {
  std::string_view bytes = unread();
  while (!bytes.empty()) {
    const Step step = decodeFront(bytes, false, repliesDue_);
    if (step.needMore) return true;
    bytes.remove_prefix(step.length);
  }
  return false;
}

void KeyDecoder::timeOut() {
  std::string_view bytes = unread();
  while (!bytes.empty()) {
    const Step step = decodeFront(bytes, true, repliesDue_);
    if (step.reply) replies_.push_back(sevenBitReply(bytes.substr(0, step.length)));
    else ready_.push_back(step.key);
    bytes.remove_prefix(step.length);
  }
  held_.clear();
  start_ = 0;
}

void KeyDecoder::clear() {
  ready_.clear();
  std::string_view bytes = unread();
  while (!bytes.empty()) {
    const Step step = decodeFront(bytes, false, repliesDue_);
    if (step.needMore) break;
    if (step.reply) replies_.push_back(sevenBitReply(bytes.substr(0, step.length)));
    bytes.remove_prefix(step.length);
  }
  // The start of a reply still due stays: the rest of it is on its way.
  const bool replyStarts =
      repliesDue_ && !bytes.empty() && decodeDueReply(bytes, false).has_value();
  held_ = replyStarts ? std::string(bytes) : std::string();
  held_.reserve(kCapacity);
  start_ = 0;
}

}  // namespace torvex
