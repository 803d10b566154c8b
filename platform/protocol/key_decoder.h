// Turns the bytes a terminal sends into PC keys: escape sequences of xterm,
// VTE, rxvt, st, tmux/screen and the Linux console, Alt as an Escape prefix,
// and UTF-8 characters (or, from a terminal in an 8-bit character set,
// Latin-1 ones) as their code page 437 codes. The terminal's replies
// to queries, told by the reply scanner, are cut out of the keys and kept
// apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "platform/protocol/reply_scanner.h"

namespace torvex {

class KeyDecoder {
 public:
  // The most bytes held unread: the reader feeds what there is room for and
  // reads again only as keys are taken, so that whatever arrives waits in the
  // terminal's own buffer and not here. One buffer, reserved once: bytes
  // taken are erased from its front, never reallocated.
  static constexpr std::size_t kCapacity = 4096;

  // What the bytes held wait for before they can be decoded.
  enum class Wait : std::uint8_t {
    none,    // nothing: every byte held is decoded
    key,     // the rest of a key's sequence (a lone Escape, say): a short wait
    escape,  // a lone Escape or ESC [ while replies are due: as long as for a
             // key's rest, then (keyTimeOut) as for a reply's
    reply,   // the rest of a reply begun: until the terminal is silent
  };

  KeyDecoder() { held_.reserve(kCapacity); }

  // Bytes as read from the terminal, in any pieces: takes as many as there
  // is room for and returns how many.
  std::size_t feed(std::string_view bytes);
  std::size_t room() const { return kCapacity - (held_.size() - start_); }
  // The next complete key, if one is held. Replies met on the way are kept
  // for takeReply; `toReply`: the decoding stops behind one, so that what
  // it tells (the terminal's character set) holds for the bytes after it.
  std::optional<Key> next(bool toReply = false);
  // The next reply of the terminal (its 7-bit form, introducer to
  // terminator, as the reply scanner gives it).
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
  // What may be a reply from now on (see ReplyMode). A reply begun is read
  // to its end whatever the mode becomes.
  void setReplyMode(ReplyMode mode) { mode_ = mode; }
  // The terminal sends each character as one byte of Latin-1, not as UTF-8.
  void setLatin1Input(bool latin1) { latin1_ = latin1; }

 private:
  struct Front;
  // What decoding the front depends on besides the bytes.
  struct State {
    ReplyRest rest = ReplyRest::none;  // the bytes continue a reply dropped for its length
    bool begun = false;                // the front is a reply begun: read to its end
    bool escapeWaited = false;         // the Escape first outlasted a key's wait while replies were due
    void after(const Front& front);
  };

  std::string_view unread() const;
  Front decodeFront(std::string_view bytes, bool timedOut, const State& state) const;
  // Decodes the first bytes held and takes them (a key into `key`, a reply
  // kept); false when nothing is held or they wait for more, as `wait` tells.
  bool takeFront(bool timedOut, std::optional<Key>& key, Wait* wait = nullptr);

  std::string held_;       // bytes fed and not yet decoded, from start_ on (at most kCapacity)
  std::size_t start_ = 0;
  std::deque<Key> ready_;  // keys decoded by a time-out, taken before held_
  std::deque<std::string> replies_;
  ReplyMode mode_ = ReplyMode::none;
  bool latin1_ = false;
  State state_;
};

}  // namespace torvex
