// Turns the bytes a terminal sends into PC keys: escape sequences of xterm,
// VTE, rxvt, st, tmux/screen and the Linux console, Alt as an Escape prefix,
// and UTF-8 characters as their code page 437 codes. The terminal's replies
// to queries (device attributes, DCS and OSC strings) are cut out of the
// keys and kept apart.
#pragma once

#include <cstddef>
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

  KeyDecoder() { held_.reserve(kCapacity); }

  // Bytes as read from the terminal, in any pieces: takes as many as there
  // is room for and returns how many.
  std::size_t feed(std::string_view bytes);
  std::size_t room() const { return kCapacity - (held_.size() - start_); }
  // The next complete key, if one is held. Replies met on the way are kept
  // for takeReply.
  std::optional<Key> next();
  // The next reply of the terminal (its bytes, introducer to terminator,
  // both in their 7-bit forms).
  std::optional<std::string> takeReply();
  // True when the bytes held could still be the start of a longer sequence
  // (a lone Escape, say): the reader waits a short time for more.
  bool incomplete() const;
  // No further byte came within that time: take the held bytes as they stand
  // (a lone Escape becomes the Esc key, a reply cut short keys).
  // Afterwards nothing is held back.
  void timeOut();
  // Forget every key held (replies found stay, and while replies are due,
  // the start of one that is still coming).
  void clear();
  // Whether the terminal's replies to queries are still due. Meanwhile
  // whatever has the shape of a reply (DCS and OSC strings, control
  // sequences with a private marker, their 8-bit forms) is cut out whole up
  // to its end, even when broken; later the same bytes are keys, as typed.
  void expectReplies(bool due) { repliesDue_ = due; }

 private:
  std::string_view unread() const;

  std::string held_;       // bytes fed and not yet decoded, from start_ on (at most kCapacity)
  std::size_t start_ = 0;
  std::deque<Key> ready_;  // keys decoded by timeOut, taken before held_
  std::deque<std::string> replies_;
  bool repliesDue_ = false;
};

}  // namespace torvex
