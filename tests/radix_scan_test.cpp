/*
 * Scans &-prefixed hexadecimal and octal texts from index 0 and checks the scan result first, then
 * the two conversions made from it.
 */
#include "numbers/radix_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvex {
namespace {

TEST(ScanRadixTest, DigitsAndValues) {
  struct Case {
    std::string_view line;
    // Index just past the last character taken. "&18" stops at 2, before the 8, and "&HG" also
    // gives 2, since the prefix is taken even with no digit after it.
    std::size_t end;
    bool negative, hasDigits, tooWide;
    // The magnitude without its sign: "&h-ff" holds 0xFF here, and the minus shows only in
    // `negative` and the two values.
    std::uint32_t digits;
    std::int32_t value32;  // radixValue32
    // Differs from value32 where bit 15 is the top bit set: &H8000 is 32768 there and -32768 here,
    // while &H10000 is 65536 in both.
    std::int32_t value;    // radixValue
  };
  const Case cases[] = {
      {"&H1F", 4, false, true, false, 0x1F, 31, 31},
      {"&h-ff", 5, true, true, false, 0xFF, -255, -255},
      {"&O17", 4, false, true, false, 017, 15, 15},
      {"&o+17", 5, false, true, false, 017, 15, 15},
      {"&17", 3, false, true, false, 017, 15, 15},
      {"&18", 2, false, true, false, 1, 1, 1},  // 8 is no octal digit
      {"&HG", 2, false, false, false, 0, 0, 0},
      {"&", 1, false, false, false, 0, 0, 0},
      {"&H", 2, false, false, false, 0, 0, 0},
      // Up to FFFF the value is 16-bit two's complement, above it 32-bit.
      {"&H7FFF", 6, false, true, false, 0x7FFF, 32767, 32767},
      {"&H8000", 6, false, true, false, 0x8000, 32768, -32768},
      {"&HFFFF", 6, false, true, false, 0xFFFF, 65535, -1},
      {"&H10000", 7, false, true, false, 0x10000, 65536, 65536},
      {"&H-8000", 7, true, true, false, 0x8000, -32768, -32768},
      {"&HFFFFFFFF", 10, false, true, false, 0xFFFFFFFF, -1, -1},
      {"&37777777777", 12, false, true, false, 0xFFFFFFFF, -1, -1},
      {"&HFFFFFFFFF", 11, false, true, true, 0, 0, 0},
      {"&40000000000", 12, false, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RadixText text = scanRadix(c.line, 0);
    EXPECT_EQ(text.end, c.end) << c.line;
    EXPECT_EQ(text.negative, c.negative) << c.line;
    EXPECT_EQ(text.hasDigits, c.hasDigits) << c.line;
    EXPECT_EQ(text.tooWide, c.tooWide) << c.line;
    if (c.tooWide) continue;  // the digits' value no longer matters
    EXPECT_EQ(text.digits, c.digits) << c.line;
    EXPECT_EQ(radixValue32(text), c.value32) << c.line;
    EXPECT_EQ(radixValue(text), c.value) << c.line;
  }
}

}  // namespace
}  // namespace torvex
