// The PC character set: each code's glyph as UTF-8, and the way back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvex {

// The UTF-8 text of the glyph of code page 437 code `code` (0 shows as a blank).
std::string_view cp437Glyph(std::uint8_t code);

// The glyph of code `code` as one byte of Latin-1 (ISO 8859-1), for a
// terminal in an 8-bit character set: the glyph itself where Latin-1 has it,
// else the ASCII character nearest to it. Never a control byte (C0, DEL, C1).
std::string_view cp437Latin1(std::uint8_t code);

// The code page 437 code whose glyph is the Unicode code point `cp`, if any.
std::optional<std::uint8_t> cp437Code(char32_t cp);

}  // namespace torvex
