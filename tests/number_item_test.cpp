/*
 * Checks convertNumberItem against tables of input lines, each with the outcome it must give and,
 * for a value, the exact bits of the float. A test names a section of number_answers.txt, casesOf
 * turns that section into Case records, and expectCases converts each line and compares. One test
 * adds digit runs built in code to its section first.
 */
#include "numbers/number_item.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_data.h"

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
    // Bits are compared only when both sides are values; a differing outcome has been reported
    // above. Unlike a float comparison, this tells negative zero (0x80000000) from positive zero.
    if (item.outcome == Outcome::value && c.outcome == Outcome::value) {
      EXPECT_EQ(std::bit_cast<uint32_t>(item.value), c.bits)
          << "line \"" << c.line << "\" gave " << item.value;
    }
  }
}

constexpr Outcome value = Outcome::value;
constexpr Outcome overflow = Outcome::overflow;

// The bits of 1.0f: sign 0, exponent field 127, fraction 0.
constexpr uint32_t one = 0x3f800000;

// The cases of one section of tests/data/number_answers.txt.
std::vector<Case> casesOf(const std::string& section) {
  static const std::vector<test_data::Line> lines = test_data::readLines("number_answers.txt");
  std::vector<Case> cases;
  for (const test_data::Line& line : lines) {
    if (line.section != section) continue;
    test_data::Fields fields(line);
    // Fields are taken from left to right: the quoted input, the outcome word and, after "value"
    // only, the bits.
    Case c{fields.quoted(), value};
    const std::string outcome = fields.word();
    if (outcome == "value") {
      c.bits = fields.hexadecimal();
    } else if (outcome == "redo") {
      c.outcome = Outcome::redo;
    } else if (outcome == "overflow") {
      c.outcome = Outcome::overflow;
    } else if (outcome == "mismatch") {
      c.outcome = Outcome::typeMismatch;
    } else {
      test_data::fail(line, "no such outcome");
    }
    fields.expectEnd();
    cases.push_back(c);
  }
  // Without this, a misspelt section name would give no cases and its test would pass having
  // checked nothing.
  if (cases.empty()) throw std::runtime_error("number_answers.txt has no section " + section);
  return cases;
}

TEST(NumberItem, DecimalForms) {
  expectCases(casesOf("DecimalForms"));
}

TEST(NumberItem, NoNonZeroDigitIsPositiveZero) {
  expectCases(casesOf("NoNonZeroDigitIsPositiveZero"));
}

TEST(NumberItem, TextAfterTheNumberIsRejected) {
  expectCases(casesOf("TextAfterTheNumberIsRejected"));
}

TEST(NumberItem, TypeSuffixes) {
  expectCases(casesOf("TypeSuffixes"));
}

TEST(NumberItem, RangeAndRounding) {
  expectCases(casesOf("RangeAndRounding"));
}

TEST(NumberItem, SubnormalBoundaries) {
  expectCases(casesOf("SubnormalBoundaries"));
}

TEST(NumberItem, DoubleRoundingThroughThe64BitSignificand) {
  expectCases(casesOf("DoubleRoundingThroughThe64BitSignificand"));
}

TEST(NumberItem, OnlyEighteenSignificantDigitsCount) {
  std::vector<Case> cases = casesOf("OnlyEighteenSignificantDigitsCount");
  // Long runs of digits, built here rather than written out in the table.
  std::string many(200, '9');
  // 200 nines come near 1E200, far above the largest Single (about 3.4E38), while the same run
  // after "0." rounds to 1. In the last case the 240 zeros make the digit 1E-241, and E242 raises
  // it to 10, whose bits are 0x41200000.
  cases.insert(cases.end(), {
      {many, overflow},
      {"0." + many, value, one},
      {"0." + std::string(240, '0') + "1E242", value, 0x41200000},
  });
  expectCases(cases);
}

TEST(NumberItem, HexadecimalAndOctalForms) {
  expectCases(casesOf("HexadecimalAndOctalForms"));
}

}  // namespace
}  // namespace torvex
