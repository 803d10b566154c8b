// Tells the terminal's replies to torvex's queries from typed keys by their
// form, never by when they come. Each reply has a known form:
//
//   DECRQSS's answer  DCS [01] $ r [digit SP q] ST   (the cursor's shape)
//   OSC 12's answer   OSC 12 ; colour ST             (the cursor's colour)
//   DA2's and DA1's   CSI > ... c, CSI ? ... c       (which terminal it is)
//   DSR 6's           CSI row ; column R             (where the cursor is)
//
// DCS is ESC P or 0x90, OSC ESC ] or 0x9D, CSI ESC [ or 0x9B, ST ESC \ or
// 0x9C (BEL also ends a string). Every control sequence with a private
// marker (< = > ?) is taken as a reply, whatever its parameters, as no key
// is one. A cursor position is one only while replies are due, and only
// with a row other than 1: CSI 1 ; 2 R is also Shift+F3 (CSI 1 ; m R, F3
// with modifiers), and ESC [ followed by anything else is a key's. A
// colour is rgb: with three groups of one to four hex digits, # and one to
// twelve hex digits, or ?.
//
// The scan looks at the bytes at the front of what the terminal sent and
// answers as a parser that never guesses from the time: a reply (its
// length), more needed to tell, or no reply (the bytes are keys); or a
// reply broken off by a byte that cannot belong to its form: what came of
// it is dropped, and that byte and what follows are decoded afresh. A
// control byte typed while a control sequence is under way (the Enter of an
// answer) is a key in the middle of it, as a terminal's own parser executes
// one there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvex {

// What may be a reply at the moment.
enum class ReplyMode : std::uint8_t {
  // No reply to come (never asked, or the last answer in): only what can
  // never be a key (a control sequence with a private marker, any 8-bit
  // form). ESC P and ESC ] are Alt+P and Alt+].
  none,
  // Asked, the last answer not in (however late): whatever has a reply's
  // form, its introducer alone included (a lone Escape or ESC [ waits first
  // as long as a key's rest, then as long as a reply's).
  due,
};

// A control sequence too long to keep, dropped up to its final byte: where
// the bytes after the part dropped continue it.
enum class ReplyRest : std::uint8_t { none, parameters, intermediates };

struct ReplyScan {
  enum class Is : std::uint8_t {
    notReply,   // no reply begins at the front: the bytes are keys
    needMore,   // the bytes may begin one: more of them tell (`wait`: how long)
    reply,      // the first `length` bytes are one reply (`reply`)
    dropped,    // the first `length` bytes are dropped: a reply broken off, or
                // a part of one too long to keep (`rest` says what follows)
    keyInside,  // byte `length`, inside a control sequence under way, is a key
  };
  // How long more bytes are awaited.
  enum class Wait : std::uint8_t {
    key,     // as long as for the rest of a key
    escape,  // as long as for the rest of a key, then as for a reply's
    reply,   // as long as for the rest of a reply
  };
  Is is = Is::notReply;
  std::size_t length = 0;
  Wait wait = Wait::reply;
  ReplyRest rest = ReplyRest::none;
  std::string reply;  // its 7-bit form: 7-bit introducer and ST, no control bytes
};

// A reply is kept (for what it tells) up to this many bytes; a longer one is
// dropped up to its end, however long.
inline constexpr std::size_t kLongestReply = 1024;

// Scans the front of `bytes` (not empty). `moreMayCome` false: no further
// byte is coming (the wait ran out), so a reply cut short is dropped and an
// introducer alone is no reply. `rest`: the bytes continue a control
// sequence dropped for its length.
ReplyScan scanReply(std::string_view bytes, ReplyMode mode, bool moreMayCome,
                    ReplyRest rest = ReplyRest::none);

}  // namespace torvex
