/*
 * Translates between one-byte character codes and their glyphs as UTF-8, Latin-1 or Unicode code
 * points. kCodePoints is the source of both output tables, which are built at compile time, so
 * that a lookup by code is a plain array access returning a view of static storage. The way back
 * searches kCodePoints and then the aliases.
 */
#include "platform/protocol/cp437.h"

#include <array>
#include <string_view>

namespace torvex {

namespace {

// The glyph of every code, sixteen codes a row. Code 0 shows as a blank;
// code 255 is the no-break space.
constexpr std::u32string_view kCodePoints =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./"
    U"0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNO"
    U"PQRSTUVWXYZ[\\]^_"
    U"`abcdefghijklmno"
    U"pqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// Lookups index by a byte without a bounds check, so the table must have exactly 256 entries. A
// character lost or added by an edit would also shift the codes behind it; the build stops
// instead.
static_assert(kCodePoints.size() == 256);

// Other code points that stand for the same glyph.
struct Alias {
  char32_t codePoint;
  std::uint8_t code;
};
// Used only for the way back: Greek beta is accepted as code 225, but code 225 is still written as
// the sharp s.
constexpr Alias kAliases[] = {
    {U'\u03B2', 225},  // Greek beta for the sharp s
    {U'\u03BC', 230},  // Greek mu for the micro sign
    {U'\u2126', 234},  // ohm sign for Greek omega
};

// The ASCII character nearest to each glyph that Latin-1 lacks.
struct Nearest {
  char32_t codePoint;
  char ascii;
};
constexpr Nearest kNearestAscii[] = {
    {U'☺', 'o'}, {U'☻', 'o'}, {U'♥', 'v'}, {U'♦', '*'}, {U'♣', '*'}, {U'♠', '*'}, {U'•', '*'},
    {U'◘', '#'}, {U'○', 'o'}, {U'◙', '#'}, {U'♂', 'm'}, {U'♀', 'f'}, {U'♪', 'd'}, {U'♫', 'd'},
    {U'☼', '*'}, {U'►', '>'}, {U'◄', '<'}, {U'↕', '|'}, {U'‼', '!'}, {U'▬', '_'}, {U'↨', '|'},
    {U'↑', '^'}, {U'↓', 'v'}, {U'→', '>'}, {U'←', '<'}, {U'∟', 'L'}, {U'↔', '-'}, {U'▲', '^'},
    {U'▼', 'v'}, {U'⌂', '^'}, {U'₧', 'P'}, {U'ƒ', 'f'}, {U'⌐', '-'}, {U'░', '#'}, {U'▒', '#'},
    {U'▓', '#'}, {U'│', '|'}, {U'┤', '+'}, {U'╡', '+'}, {U'╢', '+'}, {U'╖', '+'}, {U'╕', '+'},
    {U'╣', '+'}, {U'║', '|'}, {U'╗', '+'}, {U'╝', '+'}, {U'╜', '+'}, {U'╛', '+'}, {U'┐', '+'},
    {U'└', '+'}, {U'┴', '+'}, {U'┬', '+'}, {U'├', '+'}, {U'─', '-'}, {U'┼', '+'}, {U'╞', '+'},
    {U'╟', '+'}, {U'╚', '+'}, {U'╔', '+'}, {U'╩', '+'}, {U'╦', '+'}, {U'╠', '+'}, {U'═', '='},
    {U'╬', '+'}, {U'╧', '+'}, {U'╨', '+'}, {U'╤', '+'}, {U'╥', '+'}, {U'╙', '+'}, {U'╘', '+'},
    {U'╒', '+'}, {U'╓', '+'}, {U'╫', '+'}, {U'╪', '+'}, {U'┘', '+'}, {U'┌', '+'}, {U'█', '#'},
    {U'▄', '#'}, {U'▌', '#'}, {U'▐', '#'}, {U'▀', '#'}, {U'α', 'a'}, {U'Γ', 'G'}, {U'π', 'p'},
    {U'Σ', 'S'}, {U'σ', 's'}, {U'τ', 't'}, {U'Φ', 'F'}, {U'Θ', 'O'}, {U'Ω', 'O'}, {U'δ', 'd'},
    {U'∞', '8'}, {U'φ', 'f'}, {U'ε', 'e'}, {U'∩', 'n'}, {U'≡', '='}, {U'≥', '>'}, {U'≤', '<'},
    {U'⌠', '|'}, {U'⌡', '|'}, {U'≈', '~'}, {U'∙', '.'}, {U'√', 'v'}, {U'ⁿ', 'n'}, {U'■', '#'},
};

// Latin-1's printable characters beyond ASCII: U+00A0 to U+00FF, each the
// byte of its number.
constexpr char32_t kFirstLatin1 = 0xA0;
constexpr char32_t kLastLatin1 = 0xFF;

// The order decides the result: ASCII stands for itself, then Latin-1 gives its own byte, and only
// then is the nearest ASCII character looked up. So U+00E9 becomes the byte E9, while the smiling
// face of code 1 becomes 'o'. A code point found nowhere becomes '?'.
constexpr char latin1Of(char32_t cp) {
  if (cp >= U' ' && cp <= U'~') return static_cast<char>(cp);
  if (cp >= kFirstLatin1 && cp <= kLastLatin1) return static_cast<char>(static_cast<unsigned char>(cp));
  for (const Nearest& nearest : kNearestAscii)
    if (nearest.codePoint == cp) return nearest.ascii;
  return '?';
}

constexpr std::array<char, 256> makeLatin1() {
  std::array<char, 256> bytes{};
  for (std::size_t code = 0; code < bytes.size(); ++code) bytes[code] = latin1Of(kCodePoints[code]);
  return bytes;
}

constexpr std::array<char, 256> kLatin1 = makeLatin1();
// Spot checks at compile time: the blank of code 0, a glyph replaced by ASCII, and code 130, an e
// with acute accent that Latin-1 has as E9.
static_assert(kLatin1[0] == ' ' && kLatin1[1] == 'o' && kLatin1[130] == '\xe9');

// Only the first `size` bytes count; the text is not meant to be read up to a terminating zero.
struct Utf8 {
  char bytes[4] = {};
  std::uint8_t size = 0;
};

// Three bytes reach up to U+FFFF, enough for every entry of kCodePoints; a larger code point would
// not be encoded correctly. The full block U+2588 becomes E2 96 88: 2 from the top four bits, then
// 16 and 08 (hexadecimal) from the two groups of six.
constexpr Utf8 encode(char32_t cp) {
  Utf8 out;
  if (cp < 0x80) {
    out.bytes[0] = static_cast<char>(cp);
    out.size = 1;
  } else if (cp < 0x800) {
    out.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    out.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    out.size = 2;
  } else {
    out.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    out.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    out.size = 3;
  }
  return out;
}

constexpr std::array<Utf8, 256> makeGlyphs() {
  std::array<Utf8, 256> glyphs{};
  for (std::size_t code = 0; code < glyphs.size(); ++code)
    glyphs[code] = encode(kCodePoints[code]);
  return glyphs;
}

constexpr std::array<Utf8, 256> kGlyphs = makeGlyphs();

}  // namespace

std::string_view cp437Glyph(std::uint8_t code) {
  // Must stay a reference: the view returned points into the entry, and a local copy would be gone
  // when the caller reads it.
  const Utf8& glyph = kGlyphs[code];
  return {glyph.bytes, glyph.size};
}

// A view of one byte inside kLatin1, with no terminator behind it.
std::string_view cp437Latin1(std::uint8_t code) { return {&kLatin1[code], 1}; }

std::optional<std::uint8_t> cp437Code(char32_t cp) {
  // Printable ASCII has its own number as its code. 127 is left out because that code shows a
  // house glyph, so U+007F finds no code.
  if (cp >= 32 && cp <= 126) return static_cast<std::uint8_t>(cp);
  // Starts at 1 because code 0 shows as a blank: a space has already returned 32, and 0 is never
  // an answer. The no-break space is found at 255.
  for (std::size_t code = 1; code < kCodePoints.size(); ++code)
    if (kCodePoints[code] == cp) return static_cast<std::uint8_t>(code);
  for (const Alias& alias : kAliases)
    if (alias.codePoint == cp) return alias.code;
  return std::nullopt;
}

}  // namespace torvex
