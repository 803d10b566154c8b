// Where a write may be cut: a device that shows one piece before the next
// is written (a terminal, a console) gets whole UTF-8 characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvex {

/// The length of the first piece of `bytes` to write when at most `limit`
/// (at least 1) go at once: all of them if they fit, else `limit` or up to 3
/// fewer so that the piece ends at the end of a UTF-8 character; `limit` where
/// no character ends there (bytes that are not UTF-8), so the piece is never
/// empty.
std::size_t wholeCharacterPiece(std::string_view bytes, std::size_t limit);

}  // namespace torvex
