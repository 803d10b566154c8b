#include "platform/protocol/reply_scanner.h"

#include <span>

namespace torvex {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;
constexpr unsigned char kNul = 0x00;
constexpr unsigned char kCancel = 0x18;     // CAN
constexpr unsigned char kSubstitute = 0x1A; // SUB
constexpr unsigned char kDelete = 0x7F;
// The second byte of ESC [ (CSI), ESC P (DCS), ESC ] (OSC), ESC \ (ST).
constexpr unsigned char kCsiIntroducer = '[';
constexpr unsigned char kDcsIntroducer = 'P';
constexpr unsigned char kOscIntroducer = ']';
constexpr unsigned char kStringTerminator = '\\';
// The same as single bytes, as a terminal that uses 8-bit controls sends them.
constexpr unsigned char kC1Dcs = 0x90;
constexpr unsigned char kC1Csi = 0x9B;
constexpr unsigned char kC1StringTerminator = 0x9C;
constexpr unsigned char kC1Osc = 0x9D;

using Is = ReplyScan::Is;
using Wait = ReplyScan::Wait;

unsigned char byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

// '<' to '?' first in a control sequence: a report or a reply, never a key.
bool isPrivateMarker(unsigned char c) { return c >= '<' && c <= '?'; }
bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
// Bytes a terminal's parser ignores (NUL, DEL) or that cancel (CAN, SUB)
// inside a control sequence: left out of the reply, which goes on.
bool isIgnoredInside(unsigned char c) {
  return c == kNul || c == kCancel || c == kSubstitute || c == kDelete;
}

ReplyScan scanned(Is is, std::size_t length = 0) {
  ReplyScan scan;
  scan.is = is;
  scan.length = length;
  return scan;
}
ReplyScan needMore(Wait wait) {
  ReplyScan scan = scanned(Is::needMore);
  scan.wait = wait;
  return scan;
}
ReplyScan notReply() { return {}; }
ReplyScan dropped(std::size_t length, ReplyRest rest = ReplyRest::none) {
  ReplyScan scan = scanned(Is::dropped, length);
  scan.rest = rest;
  return scan;
}
ReplyScan keyInside(std::size_t at) { return scanned(Is::keyInside, at); }
ReplyScan reply(std::size_t length, std::string text) {
  ReplyScan scan = scanned(Is::reply, length);
  scan.reply = std::move(text);
  return scan;
}

// One part of a string reply's form: `least` to `most` bytes out of `chars`.
struct Run {
  std::string_view chars;
  std::uint8_t least;
  std::uint8_t most;
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
constexpr Run one(std::string_view chars) { return {chars, 1, 1}; }

// DECRQSS's answer for DECSCUSR: valid (1) with the shape, or not (0) alone;
// some terminals swap the two.
constexpr Run kSettingValid[] = {one("01"), one("$"), one("r"), one(kDigits), one(" "), one("q")};
constexpr Run kSettingInvalid[] = {one("01"), one("$"), one("r")};
// OSC 12's answer: the colour as XParseColor names it, or the query echoed.
constexpr Run kColourRgb[] = {one("1"), one("2"), one(";"),  one("r"),         one("g"),
                              one("b"), one(":"), {kHexDigits, 1, 4}, one("/"), {kHexDigits, 1, 4},
                              one("/"), {kHexDigits, 1, 4}};
constexpr Run kColourHash[] = {one("1"), one("2"), one(";"), one("#"), {kHexDigits, 1, 12}};
constexpr Run kColourEchoed[] = {one("1"), one("2"), one(";"), one("?")};

// The cursor position report, CSI r ; c R, with any row but 1: there it has
// the form of F3 with modifiers (CSI 1 ; 2 R is Shift+F3), which nothing
// tells from the key. Whatever else follows CSI is a key's.
constexpr Run kPositionRowTwoToNine[] = {one("23456789"), {kDigits, 0, 3}, one(";"), {kDigits, 1, 4}, one("R")};
constexpr Run kPositionRowTenOn[] = {one("1"), {kDigits, 1, 3}, one(";"), {kDigits, 1, 4}, one("R")};

using Form = std::span<const Run>;
constexpr Form kSettingForms[] = {kSettingValid, kSettingInvalid};
constexpr Form kColourForms[] = {kColourRgb, kColourHash, kColourEchoed};
constexpr Form kPositionForms[] = {kPositionRowTwoToNine, kPositionRowTenOn};

struct Match {
  bool viable = false;    // the text can begin a string of the form
  bool complete = false;  // the text is one whole
};

void match(Form runs, std::string_view text, Match& found) {
  if (text.empty()) {
    found.viable = true;
    bool rest = true;
    for (const Run& run : runs) rest = rest && run.least == 0;
    found.complete = found.complete || rest;
    return;
  }
  if (runs.empty()) return;
  const Run& run = runs.front();
  for (std::size_t taken = 0;; ++taken) {
    if (taken >= run.least) match(runs.subspan(1), text.substr(taken), found);
    else if (taken == text.size()) found.viable = true;
    if (taken == run.most || taken == text.size() || run.chars.find(text[taken]) == std::string_view::npos)
      break;
  }
}

Match matchAny(std::span<const Form> forms, std::string_view text) {
  Match found;
  for (Form form : forms) match(form, text, found);
  return found;
}

// A DCS or OSC string from `bodyStart` (after its introducer) on; an
// introducer alone waits as a key's start when no reply is to come.
ReplyScan scanString(std::string_view bytes, std::size_t bodyStart, unsigned char introducer,
                     ReplyMode mode, bool moreMayCome) {
  const std::span<const Form> forms = introducer == kDcsIntroducer ? std::span<const Form>(kSettingForms)
                                                                   : std::span<const Form>(kColourForms);
  // Broken off at `at`: only the introducer came, and it is a key; or what
  // came is dropped.
  auto brokenAt = [bodyStart](std::size_t at) { return at == bodyStart ? notReply() : dropped(at); };
  auto ended = [&](std::size_t bodyEnd, std::size_t length, std::string_view terminator) {
    std::string text{static_cast<char>(kEscape), static_cast<char>(introducer)};
    text += bytes.substr(bodyStart, bodyEnd - bodyStart);
    text += terminator;
    return reply(length, std::move(text));
  };
  for (std::size_t i = bodyStart; i < bytes.size(); ++i) {
    const unsigned char c = byteAt(bytes, i);
    const std::string_view body = bytes.substr(bodyStart, i - bodyStart);
    if (c == kBell) return matchAny(forms, body).complete ? ended(i, i + 1, "\a") : brokenAt(i);
    if (c == kC1StringTerminator) return matchAny(forms, body).complete ? ended(i, i + 1, "\x1b\\") : brokenAt(i);
    if (c == kEscape) {
      const bool complete = matchAny(forms, body).complete;
      if (i + 1 == bytes.size()) {
        if (moreMayCome) return needMore(Wait::reply);
        return complete ? dropped(bytes.size()) : brokenAt(i);  // half an ST, or a key's Escape
      }
      if (byteAt(bytes, i + 1) == kStringTerminator && complete) return ended(i, i + 2, "\x1b\\");
      return brokenAt(i);
    }
    if (!matchAny(forms, bytes.substr(bodyStart, i + 1 - bodyStart)).viable) return brokenAt(i);
  }
  if (!moreMayCome) return bytes.size() == bodyStart ? notReply() : dropped(bytes.size());
  const bool introducerAlone = bytes.size() == bodyStart;
  return needMore(introducerAlone && mode != ReplyMode::due ? Wait::key : Wait::reply);
}

// A cursor position report from `bodyStart` (after CSI) on, while replies
// are due. Bytes that leave its form are a key's, from CSI on (ESC [ 2 ~ is
// Ins); a control byte typed once it has begun is a key inside it.
ReplyScan scanPosition(std::string_view bytes, std::size_t bodyStart, bool moreMayCome) {
  std::string body;
  for (std::size_t i = bodyStart; i < bytes.size(); ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (isIgnoredInside(c)) continue;
    if (c < 0x20 && c != kEscape && !body.empty()) return keyInside(i);
    body += static_cast<char>(c);
    const Match found = matchAny(kPositionForms, body);
    if (!found.viable) return notReply();
    if (found.complete) return reply(i + 1, std::string{static_cast<char>(kEscape), static_cast<char>(kCsiIntroducer)} + body);
  }
  return moreMayCome ? needMore(Wait::reply) : notReply();
}

// A control sequence from `at` (after its introducer and, for a new one,
// past its private marker) on, its bytes so far in `state`. `keep`: the
// reply is kept, starting at the front; otherwise the bytes continue one
// dropped for its length, and what ends it is dropped too.
ReplyScan scanSequence(std::string_view bytes, std::size_t bodyStart, std::size_t at, ReplyRest state,
                       bool keep, bool moreMayCome) {
  // Broken off at `i`: what came of it is dropped, that byte decoded afresh.
  for (std::size_t i = at; i < bytes.size(); ++i) {
    if (keep && i == kLongestReply) return dropped(i, state);
    const unsigned char c = byteAt(bytes, i);
    if (isParameter(c)) {
      if (state == ReplyRest::intermediates) return dropped(i);
      state = ReplyRest::parameters;
    } else if (isIntermediate(c)) {
      state = ReplyRest::intermediates;
    } else if (isFinalByte(c)) {
      if (!keep) return dropped(i + 1);
      std::string text{static_cast<char>(kEscape), static_cast<char>(kCsiIntroducer)};
      for (char b : bytes.substr(bodyStart, i + 1 - bodyStart))
        if (!isIgnoredInside(static_cast<unsigned char>(b))) text += b;
      return reply(i + 1, std::move(text));
    } else if (!isIgnoredInside(c)) {
      if (c < 0x20 && c != kEscape) return keyInside(i);
      return dropped(i);  // an Escape, a byte beyond ASCII
    }
  }
  if (!moreMayCome) return dropped(bytes.size());
  return keep ? needMore(Wait::reply) : dropped(bytes.size(), state);
}

}  // namespace

ReplyScan scanReply(std::string_view bytes, ReplyMode mode, bool moreMayCome, ReplyRest rest) {
  if (rest != ReplyRest::none) return scanSequence(bytes, 0, 0, rest, false, moreMayCome);
  const bool due = mode == ReplyMode::due;
  const unsigned char first = byteAt(bytes, 0);
  const Wait alone = due ? Wait::reply : Wait::key;
  switch (first) {
    case kEscape: {
      if (bytes.size() == 1) return due && moreMayCome ? needMore(Wait::escape) : notReply();
      const unsigned char second = byteAt(bytes, 1);
      if (second == kCsiIntroducer) {
        if (bytes.size() == 2) return due && moreMayCome ? needMore(Wait::escape) : notReply();
        if (!isPrivateMarker(byteAt(bytes, 2))) return due ? scanPosition(bytes, 2, moreMayCome) : notReply();
        return scanSequence(bytes, 2, 3, ReplyRest::parameters, true, moreMayCome);
      }
      if ((second == kDcsIntroducer || second == kOscIntroducer) && mode != ReplyMode::none)
        return scanString(bytes, 2, second, mode, moreMayCome);
      return notReply();
    }
    case kC1Csi:
      if (bytes.size() == 1) return moreMayCome ? needMore(alone) : notReply();
      if (!isPrivateMarker(byteAt(bytes, 1))) return due ? scanPosition(bytes, 1, moreMayCome) : notReply();
      return scanSequence(bytes, 1, 2, ReplyRest::parameters, true, moreMayCome);
    case kC1Dcs:
      return scanString(bytes, 1, kDcsIntroducer, mode, moreMayCome);
    case kC1Osc:
      return scanString(bytes, 1, kOscIntroducer, mode, moreMayCome);
    case kC1StringTerminator:
      // The end of a string broken off before it: no key.
      return due ? dropped(1) : notReply();
    default:
      return notReply();
  }
}

}  // namespace torvex
