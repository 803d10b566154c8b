#include "platform/protocol/utf8_piece.h"

namespace torvex {

namespace {

// A UTF-8 character is a lead byte and at most 3 continuation bytes.
constexpr std::size_t kLongestContinuation = 3;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t wholeCharacterPiece(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  // The piece ends before the byte that begins the next character.
  for (std::size_t length = limit; length > 0 && limit - length <= kLongestContinuation; --length)
    if (!isContinuation(bytes[length])) return length;
  return limit;
}

}  // namespace torvex
