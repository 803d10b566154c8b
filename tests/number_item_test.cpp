#include "numbers/number_item.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace torvex {
namespace {

using Outcome = NumberItem::Outcome;

struct Case {
  std::string line;
  Outcome outcome;
  uint32_t bits = 0;  // the Single's bit pattern when the outcome is a value
};

std::string outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::value: return "value";
    case Outcome::redo: return "redo";
    case Outcome::overflow: return "overflow";
    case Outcome::typeMismatch: return "typeMismatch";
  }
  return "?";
}

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    NumberItem item = convertNumberItem(c.line);
    EXPECT_EQ(outcomeName(item.outcome), outcomeName(c.outcome)) << "line \"" << c.line << "\"";
    if (item.outcome == Outcome::value && c.outcome == Outcome::value) {
      EXPECT_EQ(std::bit_cast<uint32_t>(item.value), c.bits)
          << "line \"" << c.line << "\" gave " << item.value;
    }
  }
}

constexpr Outcome value = Outcome::value;
constexpr Outcome redo = Outcome::redo;
constexpr Outcome overflow = Outcome::overflow;
constexpr Outcome mismatch = Outcome::typeMismatch;

constexpr uint32_t zero = 0x00000000;
constexpr uint32_t one = 0x3f800000;
constexpr uint32_t five = 0x40a00000;
constexpr uint32_t twelve = 0x41400000;
constexpr uint32_t thousand = 0x447a0000;
constexpr uint32_t largestSingle = 0x7f7fffff;

TEST(NumberItem, DecimalForms) {
  expectCases({
      {"5", value, five},
      {"5.", value, five},
      {".5", value, 0x3f000000},
      {"0.25", value, 0x3e800000},
      {"-5", value, 0xc0a00000},
      {"+5", value, five},
      {"1 000", value, thousand},
      {"- 5", value, 0xc0a00000},
      {"1 2", value, twelve},
      {" 12 ", value, twelve},
      {"1 . 5", value, 0x3fc00000},
      {"2E", value, 0x40000000},
      {"2e+", value, 0x40000000},
      {"1 E 3", value, thousand},
      {"1D3", value, thousand},
      {"1d3", value, thousand},
      {"1e+3", value, thousand},
      {"1E - 3", value, 0x3a83126f},
      {"1E3 3", value, 0x76453719},  // blanks inside the exponent too: 1E33
      {"00012", value, twelve},
      {"0.0012", value, 0x3a9d4952},
      {"5!", value, five},
      {"12!", value, twelve},
      {"12#", value, twelve},
      {"12 # ", value, twelve},
  });
}

TEST(NumberItem, NoNonZeroDigitIsPositiveZero) {
  expectCases({
      {"", value, zero},     {"   ", value, zero},  {"-", value, zero},
      {"+", value, zero},    {".", value, zero},    {"..", value, zero},
      {"-.", value, zero},   {"0", value, zero},    {"-0", value, zero},
      {"0E5", value, zero},  {"E5", value, zero},   {"-E5", value, zero},
      {"e", value, zero},    {"-0.000", value, zero}, {"0E99999", value, zero},
      {"-0!", value, zero},
  });
}

TEST(NumberItem, TextAfterTheNumberIsRejected) {
  expectCases({
      {"abc", redo},   {"1,2", redo},   {"12 abc", redo}, {"1-2", redo},
      {"1+2", redo},   {"...", redo},   {"5..", redo},    {".5.", redo},
      {"..5", redo},   {"..E5", redo},  {"1E3.", redo},   {"1E.5", redo},
      {"1E+-3", redo}, {"1E3-", redo},  {"5!!", redo},    {"5! x", redo},
      {"5%%", redo},   {"12 ,", redo},  {",", redo},      {"--5", redo},
      {"\x01", redo},  {"5\x01", redo}, {"1\xb0", redo},  {"1\t", redo},
      {"5$", redo},    {"H10", redo},
  });
}

TEST(NumberItem, TypeSuffixes) {
  expectCases({
      {"5%", value, five},
      {"5 %", value, five},
      {"0%", value, zero},
      {"-32768%", value, 0xc7000000},
      {"32767%", value, 0x46fffe00},
      {"0000000000000000000000000005%", value, five},
      {"40000&", value, 0x471c4000},
      {"2147483647&", value, 0x4f000000},
      {"-2147483648&", value, 0xcf000000},
      {"5.5%", mismatch},
      {"5.%", mismatch},
      {"40000%", mismatch},
      {"32768%", mismatch},
      {"-32769%", mismatch},
      {"1E3&", mismatch},
      {"5E%", mismatch},
      {"2147483648&", mismatch},
      {"-2147483649&", mismatch},
      {"99999999999999999999999&", mismatch},
      {"%", mismatch},
      {"&%", mismatch},  // "&" alone is the octal form without digits
      {"-&", mismatch},
      {"-&H10", mismatch},
      {"+ &H10", mismatch},
      {"1E39%", mismatch},  // the suffix is judged before the range
      {"1E39!", overflow},
  });
}

TEST(NumberItem, RangeAndRounding) {
  expectCases({
      {"0.1", value, 0x3dcccccd},
      {"14.2", value, 0x41633333},
      {"1500", value, 0x44bb8000},
      {"1E38", value, 0x7e967699},
      {"340282346638528859811704183484516925440", value, largestSingle},
      {"3.4028235E38", value, largestSingle},
      {"3.40282356E38", value, largestSingle},
      {"-3.4028235E38", value, 0xff7fffff},
      {"3.4028236E38", overflow},
      {"-3.4028236E38", overflow},
      // Below the halfway point to 2^128, but the double rounds onto it.
      {"340282356779733661637539395458142568448", overflow},
      {"1E39", overflow},
      {"1D400", overflow},
      {"1E32768", overflow},
      {"1E99999999", overflow},
      {"1E-50", value, zero},
      {"-1E-50", value, zero},
      {"1E-99999", value, zero},
      // Exact halfway cases between Singles go to the even neighbour.
      {"16777217", value, 0x4b800000},
      {"16777219", value, 0x4b800002},
      {"33554435", value, 0x4c000001},
  });
}

TEST(NumberItem, SubnormalBoundaries) {
  expectCases({
      {"1.17549435082228750797E-38", value, 0x00800000},
      {"1.1754942E-38", value, 0x007fffff},
      {"1E-38", value, 0x006ce3ee},
      // The smallest subnormal 2^-149 and the doubles either side of it: the
      // double below gives +0, the double above 2^-149.
      {"1.401298464324817E-45", value, 0x00000001},
      {"1.4012984643248169E-45", value, zero},
      {"1.4012984643248174E-45", value, 0x00000001},
      {"-1.4012984643248174E-45", value, 0x80000001},
      // Cut to 18 digits this lies just below 2^-149, but its double is
      // 2^-149: the double decides.
      {"1.40129846432481707092E-45", value, 0x00000001},
      {"-1.40129846432481707092E-45", value, 0x80000001},
      // Nearer to 2^-149 than to 0, yet below it: +0, the sign dropped.
      {"1E-45", value, zero},
      {"-1E-45", value, zero},
      {"1.0509738482436128E-45", value, zero},  // 0.75 x 2^-149
      {"7.0064923216241E-46", value, zero},
      {"1E-46", value, zero},
      // 1.5 and 2.5 x 2^-149 lie half way: ties to even give 2 x 2^-149.
      {"2.1019476964872256E-45", value, 0x00000002},
      {"-2.1019476964872256E-45", value, 0x80000002},
      {"3.5032461608120427E-45", value, 0x00000002},
  });
}

TEST(NumberItem, DoubleRoundingThroughThe64BitSignificand) {
  expectCases({
      // Below the halfway point 1 + 3*2^-24; the double rounds onto it.
      {"1.00000017881393432", value, 0x3f800002},
      // Each lies just below a double that is halfway between two floats
      // that are themselves halfway: only the 64-bit rounding lifts it.
      {"991407025139778744E-21", value, 0x3a81f21a},
      {"464246535557322177E-21", value, 0x39f3661e},
      {"666967848138300083E-29", value, 0x2ceaab20},
      {"788244836408470357E-39", value, 0x1c6e3b7e},
      // A hair above a 64-bit halfway that sits just above a double halfway
      // above a Single halfway: rounding that hair away would end on the
      // even Single below.
      {"296007787725649533E-27", value, 0x2fa2bb65},
      {"508678449935719694E-54", value, 0x032d1825},
      {"447548663590035198E-43", value, 0x155d9d89},
  });
}

TEST(NumberItem, OnlyEighteenSignificantDigitsCount) {
  std::string many(200, '9');
  expectCases({
      // The 19th digit lifts the value above the tie, but it is dropped.
      {"16777217.0000000001", value, 0x4b800000},
      {"123456789012345678999", value, 0x60d629d4},
      {"1234567890123456789.9", value, 0x5d891088},
      {"0.1234567890123456789", value, 0x3dfcd6ea},
      {"123456789012345678999E-40", value, 0x1e69340a},
      {"0.0000000000000000000000000000000000000000000140129846432481707092", value,
       0x0000000a},
      {many, overflow},
      {"0." + many, value, one},
      {"0." + std::string(240, '0') + "1E242", value, 0x41200000},
  });
}

TEST(NumberItem, HexadecimalAndOctalForms) {
  expectCases({
      {"&HFF", value, 0x437f0000},
      {"&hff", value, 0x437f0000},
      {" &HFF ", value, 0x437f0000},
      {"&H", value, zero},
      {"&O", value, zero},
      {"&", value, zero},
      {"&HFFFF", value, 0xbf800000},
      {"&H8000", value, 0xc7000000},
      {"&H7FFF", value, 0x46fffe00},
      {"&O17", value, 0x41700000},
      {"&o17", value, 0x41700000},
      {"&17", value, 0x41700000},
      {"&H10000", value, 0x47800000},
      {"&HFFFFFFFF", value, 0xbf800000},
      {"&H7FFFFFFF", value, 0x4f000000},
      {"&H80000000", value, 0xcf000000},
      {"&H0000000000FF", value, 0x437f0000},
      {"&H-10", value, 0xc1800000},
      {"&-10", value, 0xc1000000},
      {"&O+7", value, 0x40e00000},
      {"&H-", value, zero},
      {"&H-8000", value, 0xc7000000},
      {"&H-FFFF", value, 0xc77fff00},
      {"&HFFFF&", value, 0x477fff00},
      {"&HFFFF &", value, 0x477fff00},
      {"&H7FFFFFFF&", value, 0x4f000000},
      {"&H-1&", value, 0xbf800000},
      {"&HFF%", value, 0x437f0000},
      {"&HFFFFFFFF%", value, 0xbf800000},
      {"&HFF!", value, 0x437f0000},
      {"&HFF#", value, 0x437f0000},
      {"&H80000000&", mismatch},
      {"&H-80000000&", mismatch},
      {"&H&", mismatch},
      {"&H10000%", mismatch},
      {"&H%", mismatch},
      {"&H100000000", overflow},
      {"&O77777777777", overflow},
      {"&H100000000!", overflow},
      {"&H100000000&", mismatch},
      {"&H 1", redo},
      {"&H- 1", redo},
      {"&HG", redo},
      {"&8", redo},
      {"&O8", redo},
      {"&H+-1", redo},
      {"&HFF,", redo},
      {"&HFF&&", redo},
  });
}

}  // namespace
}  // namespace torvex
