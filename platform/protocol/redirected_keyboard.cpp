#include "platform/protocol/redirected_keyboard.h"

#include "console/key_codes.h"

namespace torvex {

// Reads more when every held byte is taken; whether a byte is held.
bool RedirectedKeyboard::fill() {
  if (next_ < held_.size()) return true;
  held_.clear();
  next_ = 0;
  while (!ended_ && held_.empty()) {
    if (!read(held_)) ended_ = true;
  }
  return !held_.empty();
}

// The next byte as a key; none for the line feed of a CR LF pair.
std::optional<Key> RedirectedKeyboard::takeByte() {
  auto byte = static_cast<std::uint8_t>(held_[next_++]);
  bool pairedLineFeed = byte == '\n' && afterCarriageReturn_;
  afterCarriageReturn_ = byte == '\r';
  if (pairedLineFeed) return std::nullopt;
  return Key::character(byte == '\n' ? code::kEnter : byte);
}

std::optional<Key> RedirectedKeyboard::keyAtHand() {
  if (next_ >= held_.size() && !ended_) return std::nullopt;
  return nextKey();
}

Key RedirectedKeyboard::nextKey() {
  while (fill()) {
    if (std::optional<Key> key = takeByte()) return *key;
  }
  return Key::endOfInput();
}

void RedirectedKeyboard::discardKeys() {
  held_.clear();
  next_ = 0;
}

}  // namespace torvex
