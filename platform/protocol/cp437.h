// The PC character set: each code's glyph as UTF-8, and the way back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvex {

// The UTF-8 text of the glyph of code page 437 code `code` (0 shows as a blank).
std::string_view cp437Glyph(std::uint8_t code);

// The code page 437 code whose glyph is the Unicode code point `cp`, if any.
std::optional<std::uint8_t> cp437Code(char32_t cp);

}  // namespace torvex
