// Random decimal answers against a reference built separately: the first 18
// significant digits are cut out of the typed text here, and the C library
// reads them into the 64-bit-significand long double (correctly rounded),
// which then goes to double and to float; a double below 2^-149 is +0.
#include "numbers/number_item.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace torvex {
namespace {

struct Expected {
  bool overflow;
  float value;
};

// The reference for a number written as sign, digit string with a point at
// `pointAt` (digits before it) and exponent.
Expected reference(bool negative, const std::string& digits, std::size_t pointAt, int exponent) {
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {false, 0.0f};
  std::string kept = digits.substr(first, 18);
  long decimalExponent = static_cast<long>(pointAt) - static_cast<long>(first) -
                         static_cast<long>(kept.size()) + exponent;
  std::string text = kept + "e" + std::to_string(decimalExponent);
  long double wide = std::strtold(text.c_str(), nullptr);
  if (wide >= static_cast<long double>(DBL_MAX)) return {true, 0.0f};
  double narrow = static_cast<double>(wide);
  if (narrow < std::ldexp(1.0, -149)) return {false, 0.0f};
  float single = static_cast<float>(narrow);
  if (std::isinf(single)) return {true, 0.0f};
  return {false, single == 0.0f ? 0.0f : (negative ? -single : single)};
}

// Blanks sprinkled between the characters, as a user may type them.
std::string withBlanks(const std::string& text, std::mt19937_64& random) {
  std::string out;
  for (char c : text) {
    if (random() % 8 == 0) out += ' ';
    out += c;
  }
  return out;
}

void checkOne(bool negative, const std::string& digits, std::size_t pointAt, int exponent,
              std::mt19937_64& random) {
  std::string line = negative ? "-" : "";
  line += digits.substr(0, pointAt) + "." + digits.substr(pointAt);
  line += (random() % 2 ? "E" : "d") + std::to_string(exponent);
  line = withBlanks(line, random);

  Expected expected = reference(negative, digits, pointAt, exponent);
  NumberItem item = convertNumberItem(line);
  if (expected.overflow) {
    EXPECT_EQ(item.outcome, NumberItem::Outcome::overflow) << line;
  } else {
    ASSERT_EQ(item.outcome, NumberItem::Outcome::value) << line;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(item.value), std::bit_cast<std::uint32_t>(expected.value))
        << line;
  }
}

// The digit string plus a small amount (which may carry or borrow).
std::string addToDecimal(std::string digits, int amount) {
  long long last = std::stoll(digits.substr(digits.size() - 4)) + amount;
  if (last < 0 || last > 9999) return digits;  // leave the rare carry alone
  char tail[8];
  std::snprintf(tail, sizeof tail, "%04lld", last);
  return digits.substr(0, digits.size() - 4) + tail;
}

bool longDoubleHas64BitSignificand() {
  return std::numeric_limits<long double>::digits == 64;
}

TEST(NumberItemCrossCheck, RandomDecimals) {
  if (!longDoubleHas64BitSignificand()) GTEST_SKIP() << "needs the x87 long double";
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    std::string digits(1 + random() % 26, '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    std::size_t pointAt = random() % (digits.size() + 1);
    int exponent = static_cast<int>(random() % 100) - 60;
    checkOne(random() % 2, digits, pointAt, exponent, random);
  }
}

// Decimals within a few units of the last digit of a halfway point between
// two neighbouring Singles, or of the doubles just either side of it, written
// with 18 to 25 significant digits: the truncation and all three roundings
// decide these.
TEST(NumberItemCrossCheck, NearHalfwayPoints) {
  if (!longDoubleHas64BitSignificand()) GTEST_SKIP() << "needs the x87 long double";
  std::mt19937_64 random(77);
  for (int i = 0; i < 60000; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(random() % 0x7f7fffffu);
    float low = std::bit_cast<float>(bits);
    double halfway = (static_cast<double>(low) + std::nextafter(low, INFINITY)) / 2;
    long double doubleStep = std::nextafter(halfway, INFINITY) - halfway;
    long double target = halfway + doubleStep / 2 * (static_cast<int>(random() % 3) - 1);
    int precision = 17 + static_cast<int>(random() % 8);
    char text[80];
    std::snprintf(text, sizeof text, "%.*Le", precision, target);
    std::string digits = std::string(text, 1) + std::string(text + 2, precision);
    int exponent = std::atoi(std::strchr(text, 'e') + 1) - precision;
    int nudge = static_cast<int>(random() % 7) - 3;
    digits = addToDecimal(digits, nudge);
    checkOne(false, digits, digits.size(), exponent, random);
  }
}

}  // namespace
}  // namespace torvex
