// Turns the bytes a terminal sends into PC keys: escape sequences of xterm,
// VTE, tmux/screen and the Linux console, Alt as an Escape prefix, and UTF-8
// characters as their code page 437 codes.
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
  // Bytes as read from the terminal, in any pieces.
  void feed(std::string_view bytes);
  // The next complete key, if one is held.
  std::optional<Key> next();
  // True when the bytes held could still be the start of a longer sequence
  // (a lone Escape, say): the reader waits a short time for more.
  bool incomplete() const;
  // No further byte came within that time: take the held bytes as they stand
  // (a lone Escape becomes the Esc key). Afterwards nothing is held back.
  void timeOut();
  // Forget everything held.
  void clear();

 private:
  std::string_view unread() const;

  std::string held_;       // bytes fed and not yet decoded, from start_ on
  std::size_t start_ = 0;
  std::deque<Key> ready_;  // keys decoded by timeOut, taken before held_
};

}  // namespace torvex
