/*
 * Splits a radix number into sign and unsigned digits first and gives it a signed value later, so
 * that a caller can check the width in between.
 */
#include "numbers/radix_scan.h"

namespace torvex {

namespace {

// The value of c as a digit of the base, or -1.
int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  // An 8 or 9 ends an octal number.
  return value < base ? value : -1;
}

}  // namespace

RadixText scanRadix(std::string_view line, std::size_t start) {
  RadixText text;
  std::size_t position = start + 1;
  int base = 8;
  if (position < line.size()) {
    char letter = line[position];
    if (letter == 'H' || letter == 'h') base = 16;
    if (base == 16 || letter == 'O' || letter == 'o') ++position;
  }
  if (position < line.size() && (line[position] == '+' || line[position] == '-')) {
    text.negative = line[position] == '-';
    ++position;
  }
  std::uint64_t value = 0;
  for (int digit; position < line.size() && (digit = digitValue(line[position], base)) >= 0;
       ++position) {
    text.hasDigits = true;
    // value is at most FFFFFFFF here, so one more digit cannot overflow 64 bits.
    value = value * base + digit;
    if (value > 0xFFFFFFFFu) {
      text.tooWide = true;
      value = 0;  // keep reading the digits; the value no longer matters
    }
  }
  text.digits = static_cast<std::uint32_t>(value);
  text.end = position;
  return text;
}

std::int32_t radixValue32(const RadixText& text) {
  // Unsigned negation wraps, so a minus sign before 1 gives FFFFFFFF, which is -1.
  std::uint32_t bits = text.negative ? 0u - text.digits : text.digits;
  return static_cast<std::int32_t>(bits);
}

std::int32_t radixValue(const RadixText& text) {
  std::int32_t value = radixValue32(text);
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  // The sign is already applied: &HFFFF becomes -1, but &H-FFFF has the bits FFFF0001 and stays
  // -65535.
  return bits <= 0xFFFFu ? static_cast<std::int16_t>(bits) : value;
}

}  // namespace torvex
