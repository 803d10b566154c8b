// Turns the bytes a terminal sends into PC keys: escape sequences of xterm,
// VTE, rxvt, st, tmux/screen and the Linux console, Alt as an Escape prefix,
// and UTF-8 characters as their code page 437 codes. The terminal's replies
// to queries (device attributes, DCS and OSC strings) are cut out of the
// keys and kept apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace torvex {

class KeyDecoder {
 public:
  // The most bytes held unread: the reader feeds what there is room for and
  // reads again only as keys are taken, so that whatever arrives waits in the
  // terminal's own buffer and not here. One buffer, reused throughout.
  static constexpr std::size_t kCapacity = 4096;

  // What the bytes held wait for before they can be decoded.
  enum class Wait : std::uint8_t {
    none,    // nothing: every byte held is decoded
    key,     // the rest of a key's sequence (a lone Escape, say): a short wait
    window,  // while replies are due, what may still begin one (a lone
             // Escape, Alt+P or a DCS string): as long as they are due
    reply,   // the rest of a reply begun: until the terminal is silent
  };

  KeyDecoder() { held_.reserve(kCapacity); }

  // Bytes as read from the terminal, in any pieces: takes as many as there
  // is room for and returns how many.
  std::size_t feed(std::string_view bytes);
  std::size_t room() const { return kCapacity - (held_.size() - start_); }
  // The next complete key, if one is held. Replies met on the way are kept
  // for takeReply.
  std::optional<Key> next();
  // The next reply of the terminal (its bytes, introducer to terminator,
  // both in their 7-bit forms; the control bytes inside a control sequence
  // left out).
  std::optional<std::string> takeReply();
  Wait waiting() const;
  // True when the bytes held could still be the start of a longer sequence
  // (a lone Escape, say) or a reply is on its way: the reader waits for more.
  bool incomplete() const { return waiting() != Wait::none; }
  // The short wait for the rest of a key ran out: bytes that wait for it are
  // taken as they stand, and what may still be a reply waits on (a lone
  // Escape while replies are due is then the Esc key unless a reply follows
  // it).
  void keyTimeOut();
  // No further byte came within any wait: take the held bytes as they stand
  // (a lone Escape becomes the Esc key, a key's sequence cut short keys, a
  // reply cut short is dropped). Afterwards nothing is held back.
  void timeOut();
  // Forget every key held (replies found stay, and the start of one that is
  // still coming).
  void clear();
  // Whether the terminal's replies to queries are still due. Meanwhile
  // whatever has the shape of a reply (DCS and OSC strings, control
  // sequences with a private marker, their 8-bit forms) is cut out whole up
  // to its end, even when broken. Later the same bytes are keys, as typed,
  // except for what can never be a key: a control sequence with a private
  // marker, 8-bit forms, and a reply begun while they were due. A 7-bit
  // string held when they stop being due counts as begun unless it holds a
  // control byte, as Alt+P or Alt+] and the keys typed after it would.
  void expectReplies(bool due);

  // The two shapes of a reply: a DCS or OSC string, a control sequence.
  enum class ReplyShape : std::uint8_t { none, string, sequence };

 private:
  std::string_view unread() const;
  // Decodes the first bytes held and takes them (a key into `key`, a reply
  // kept); false when nothing is held or they wait for more, as `wait` tells.
  bool takeFront(bool timedOut, std::optional<Key>& key, Wait* wait = nullptr);

  std::string held_;       // bytes fed and not yet decoded, from start_ on (at most kCapacity)
  std::size_t start_ = 0;
  std::deque<Key> ready_;  // keys decoded by a time-out, taken before held_
  std::deque<std::string> replies_;
  bool repliesDue_ = false;
  // The bytes fed next continue a reply too long to keep, dropped up to its
  // end.
  ReplyShape dropping_ = ReplyShape::none;
  // The bytes held begin with a reply that is read to its end whether
  // replies are still due or not (an 8-bit reply begun while they were).
  ReplyShape begun_ = ReplyShape::none;
  // The Escape first in held_ has outlasted the short wait while replies
  // were due.
  bool escapeWaited_ = false;
};

}  // namespace torvex
