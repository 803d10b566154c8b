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
// The Backspace key of a terminal sends DEL; on a PC it is code 8.
constexpr unsigned char kTerminalBackspace = 0x7F;
// A control sequence still without its final byte after this many bytes is
// cut there and taken as an unknown key, so that a stream of parameter bytes
// cannot grow the held bytes without end.
constexpr std::size_t kLongestSequence = 64;

using Wait = KeyDecoder::Wait;

// The outcome of decoding the bytes at the front of what is held as keys:
// either the first `length` bytes are one key, or they could be the start
// of a longer sequence and the decoder needs more bytes to tell.
//
// A step is decoded in one of two situations: more bytes may still come, so
// an incomplete sequence waits for them; or, with `timedOut` set, none came
// within the wait, and the held bytes are taken as the keys they are on
// their own (a lone Escape is the Esc key).
struct Step {
  bool needMore = false;
  std::size_t length = 0;
  Key key;
};

Step more() { return {true, 0, Key{}}; }
Step take(std::size_t length, Key key) { return {false, length, key}; }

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

bool startsSequence(std::string_view bytes) {
  return bytes.size() >= 2 && byteAt(bytes, 0) == kEscape &&
         (byteAt(bytes, 1) == kCsiIntroducer || byteAt(bytes, 1) == kSs3Introducer);
}

Step decodeAt(std::string_view bytes, bool timedOut, bool latin1);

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

// DCS (0x90), CSI (0x9B), ST (0x9C) and OSC (0x9D) in a terminal's 8-bit
// controls: no key follows an Escape with them.
bool isEightBitIntroducer(unsigned char c) { return c == 0x90 || (c >= 0x9B && c <= 0x9D); }

// ESC alone is the Esc key; ESC before a byte is Alt with it; ESC before a
// whole control sequence (rxvt, or xterm with "meta sends escape") is Alt
// with that key; ESC before another ESC that begins no key is the Esc key.
Step decodeEscape(std::string_view bytes, bool timedOut, bool latin1) {
  if (bytes.size() == 1) return timedOut ? take(1, keys::kEsc) : more();
  const unsigned char second = byteAt(bytes, 1);
  if (isEightBitIntroducer(second)) return take(1, keys::kEsc);
  if (startsSequence(bytes)) return decodeSequence(bytes, timedOut);
  if (second != kEscape) return withAlt(decodeAt(bytes.substr(1), timedOut, latin1));
  if (bytes.size() == 2) return timedOut ? take(1, keys::kEsc) : more();
  if (!startsSequence(bytes.substr(1))) return take(1, keys::kEsc);
  const Step inner = decodeSequence(bytes.substr(1), timedOut);
  if (inner.needMore) return more();
  if (inner.length == 2 && inner.key.special == SpecialKey::altCharacter)
    return take(1, keys::kEsc);
  return withAlt(inner);
}

// A byte of Latin-1 beyond ASCII: a character from U+00A0 on (0x80-0x9F are
// C1 controls, no character).
Step decodeLatin1(unsigned char c) {
  const std::optional<std::uint8_t> code = cp437Code(c);
  return take(1, code ? Key::character(*code) : unknown());
}

Step decodeAt(std::string_view bytes, bool timedOut, bool latin1) {
  const unsigned char c = byteAt(bytes, 0);
  if (c == kEscape) return decodeEscape(bytes, timedOut, latin1);
  if (c < 0x80) return take(1, plainByte(c));
  return latin1 ? decodeLatin1(c) : decodeUtf8(bytes, timedOut);
}

}  // namespace

// What the front of the bytes held is, as the reply scanner and the key
// decoding tell it.
struct KeyDecoder::Front {
  enum class Is : std::uint8_t { key, needMore, reply, dropped, keyInside };
  Is is = Is::key;
  std::size_t length = 0;  // of keyInside: where that byte is
  Key key;
  Wait wait = Wait::none;
  ReplyRest rest = ReplyRest::none;
  std::string reply;
};

KeyDecoder::Front KeyDecoder::decodeFront(std::string_view bytes, bool timedOut, const State& state) const {
  Front front;
  const ReplyMode mode = state.begun ? ReplyMode::due : mode_;
  ReplyScan scan = scanReply(bytes, mode, !timedOut, state.rest);
  switch (scan.is) {
    case ReplyScan::Is::needMore:
      front.is = Front::Is::needMore;
      front.wait = scan.wait == ReplyScan::Wait::key                            ? Wait::key
                   : scan.wait == ReplyScan::Wait::escape && !state.escapeWaited ? Wait::escape
                                                                                 : Wait::reply;
      return front;
    case ReplyScan::Is::reply:
      front.is = Front::Is::reply;
      front.length = scan.length;
      front.reply = std::move(scan.reply);
      return front;
    case ReplyScan::Is::dropped:
      front.is = Front::Is::dropped;
      front.length = scan.length;
      front.rest = scan.rest;
      return front;
    case ReplyScan::Is::keyInside:
      front.is = Front::Is::keyInside;
      front.length = scan.length;
      front.key = plainByte(byteAt(bytes, scan.length));
      return front;
    case ReplyScan::Is::notReply:
      break;
  }
  // An Escape that outlasted a key's wait is the Esc key; so is one before
  // a reply, or before another Escape (which may begin one) while replies
  // are due.
  Step step;
  if (byteAt(bytes, 0) == kEscape &&
      (state.escapeWaited ||
       (bytes.size() > 1 && ((mode == ReplyMode::due && byteAt(bytes, 1) == kEscape) ||
                             scanReply(bytes.substr(1), mode, !timedOut).is != ReplyScan::Is::notReply)))) {
    step = take(1, keys::kEsc);
  } else {
    step = decodeAt(bytes, timedOut, latin1_);
  }
  if (step.needMore) {
    front.is = Front::Is::needMore;
    front.wait = Wait::key;
    return front;
  }
  front.length = step.length;
  front.key = step.key;
  return front;
}

// What follows the front once it is taken.
void KeyDecoder::State::after(const Front& front) {
  if (front.is == Front::Is::keyInside) return;
  rest = front.rest;
  if (front.length > 0) {
    begun = false;
    escapeWaited = false;
  }
}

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
  Front front = decodeFront(bytes, timedOut, state_);
  switch (front.is) {
    case Front::Is::needMore:
      // A reply that waits for its rest is read to its end, awaited or not;
      // so is what may begin one while they are awaited.
      if (front.wait != Wait::key && state_.rest == ReplyRest::none) state_.begun = true;
      if (wait) *wait = front.wait;
      return false;
    case Front::Is::keyInside:
      held_.erase(start_ + front.length, 1);
      key = front.key;
      return true;
    case Front::Is::reply: replies_.push_back(std::move(front.reply)); break;
    case Front::Is::key: key = front.key; break;
    case Front::Is::dropped: break;
  }
  start_ += front.length;
  state_.after(front);
  return true;
}

std::optional<Key> KeyDecoder::next(bool toReply) {
  if (!ready_.empty()) {
    const Key key = ready_.front();
    ready_.pop_front();
    return key;
  }
  std::optional<Key> key;
  while (takeFront(false, key)) {
    if (key || (toReply && !replies_.empty())) return key;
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
  State state = state_;
  while (!bytes.empty()) {
    const Front front = decodeFront(bytes, false, state);
    if (front.is == Front::Is::needMore) return front.wait;
    if (front.is == Front::Is::keyInside) return Wait::none;  // a key is there to take
    bytes.remove_prefix(front.length);
    state.after(front);
  }
  // The rest of a reply dropped is still to come.
  return state.rest == ReplyRest::none ? Wait::none : Wait::reply;
}

void KeyDecoder::keyTimeOut() {
  Wait wait = Wait::none;
  for (;;) {
    std::optional<Key> key;
    wait = Wait::none;
    if (!takeFront(false, key, &wait)) {
      if (wait != Wait::key) break;
      takeFront(true, key);
    }
    if (key) ready_.push_back(*key);
  }
  if (wait == Wait::escape) state_.escapeWaited = true;  // begun already
}

void KeyDecoder::timeOut() {
  for (;;) {
    std::optional<Key> key;
    if (!takeFront(true, key)) break;
    if (key) ready_.push_back(*key);
  }
  held_.clear();
  start_ = 0;
  state_ = State{};
}

void KeyDecoder::clear() {
  ready_.clear();
  std::optional<Key> key;
  Wait wait = Wait::none;
  while (takeFront(false, key, &wait)) wait = Wait::none;
  // The start of a reply stays: the rest of it is on its way. So does the
  // state of a reply being dropped. A lone Escape is a key.
  const bool replyStarts = wait == Wait::reply || (wait == Wait::escape && unread() != "\x1b");
  if (replyStarts) {
    held_.erase(0, start_);
  } else {
    held_.clear();
    state_.begun = false;
    state_.escapeWaited = false;
  }
  start_ = 0;
}

}  // namespace torvex
