#include "numbers/field_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "exact_decimal_reference.h"

namespace torvex {
namespace {

// "###.###" and the like as a field.
DigitField shape(std::string_view text) {
  DigitField field;
  std::size_t point = text.find('.');
  field.hasPoint = point != std::string_view::npos;
  field.before = static_cast<int>(field.hasPoint ? point : text.size());
  field.decimals = field.hasPoint ? static_cast<int>(text.size() - point - 1) : 0;
  return field;
}

TEST(FormatFieldTest, PrintedTexts) {
  struct Case { const char* field; float value; const char* printed; };
  const Case cases[] = {
      {"###.###", 12.5f, " 12.500"},
      {"###.###", 0.5f, "  0.500"},
      {"###.###", -1.2345f, " -1.235"},
      {"###.###", 0.0f, "  0.000"},
      {"###.###", -0.0f, "  0.000"},
      {"###.###", -0.0004f, " -0.000"},
      {"###.###", 0.0005f, "  0.001"},
      {"###.###", 0.0625f, "  0.063"},
      {"###.###", -0.0625f, " -0.063"},
      {"###.###", 100.0f, "100.000"},
      {"###.###", -99.5f, "-99.500"},
      {"###.###", 999.9996f, "%1000.000"},
      {"###.###", -99.9996f, "%-100.000"},
      {"###.###", 1234567.0f, "%1234567.000"},
      {"###.###", 123456.7f, "%123456.703"},
      {"###.###", 12345678.0f, "% 12.346E+06"},
      {"###.###", -1E30f, "%-10.000E+29"},
      {"##.###", -0.5f, "-0.500"},
      {"##.###", 99.9996f, "%100.000"},
      {"##.###", -12.3456f, "%-12.346"},
      {"##.###", 1000000.0625f, "% 1.000E+06"},
      {"#####.###", 12345.678f, "12345.678"},
      {"#####.###", 99999.99f, "99999.992"},
      {"#####.###", -1234.5678f, "-1234.568"},
      // Further edges: the largest values, the smallest, and shapes
      // without positions before the point or without a point.
      {"###.###", 1E30f, "% 10.000E+29"},
      {"###.###", std::numeric_limits<float>::max(), "% 34.028E+37"},
      {"###.###", std::numeric_limits<float>::denorm_min(), "  0.000"},
      {"###.###", -std::numeric_limits<float>::denorm_min(), " -0.000"},
      {"###.###", 9999999.0f, "%9999999.000"},
      {"###.###", 10000000.0f, "% 10.000E+06"},
      {"###.###", 99999.99f, "%99999.992"},
      {".###", 0.5f, ".500"},
      {".###", -0.5f, "%-.500"},
      {"##", 12.5f, "13"},
      {"##", 9.4f, " 9"},
      {"###.", 7.0f, "  7."},
      // The longest texts: the exponent form of a field of 24 with one place
      // or none before the point.
      {".#######################", 1E30f, "% 1.00000001504746600000000E+30"},
      {".#######################", -1E30f, "%-1.00000001504746600000000E+30"},
      {"#.######################", 1E30f, "% 1.0000000150474660000000E+30"},
      {"########################", -1E30f, "%-10000000150474660000000E+08"},
      {".###", 12345.0f, "% 1.235E+04"},
      {"#", 1E30f, "% 1E+30"},
  };
  for (const Case& c : cases) {
    DigitField field = shape(c.field);
    EXPECT_EQ(formatField(field, c.value), c.printed) << c.field << " " << c.value;
    if (field.before >= 2) {
      EXPECT_EQ(reference::fieldText(reference::exactDecimal16(c.value), field.before, field.hasPoint,
                                     field.decimals),
                c.printed)
          << "reference: " << c.field << " " << c.value;
    }
  }
}

// Every shape up to the widest field, with the values that print longest:
// no text is longer than its field by more than the exponent form allows
// (5 characters with two places or more before the point, 6 with one, 7
// with none), the bound that the formatter's buffer is sized by.
TEST(FormatFieldTest, LongestTextsStayWithinTheirBound) {
  const float values[] = {std::numeric_limits<float>::max(), 1E30f, 99999.99f, 123456.7f, 1E7f, 9999999.0f, 1.0f,
                          std::numeric_limits<float>::denorm_min()};
  std::size_t longest = 0;
  for (int before = 0; before <= kMaxFieldWidth; ++before) {
    for (bool hasPoint : {false, true}) {
      for (int decimals = 0; decimals <= (hasPoint ? kMaxFieldWidth : 0); ++decimals) {
        DigitField field{before, hasPoint, decimals};
        if (field.width() == 0 || field.width() > kMaxFieldWidth) continue;
        int bound = field.width() + (before >= 2 ? 5 : 7 - before);
        for (float magnitude : values) {
          for (float value : {magnitude, -magnitude}) {
            std::string text = formatField(field, value);
            EXPECT_LE(static_cast<int>(text.size()), bound) << before << " " << hasPoint << " " << decimals << " "
                                                           << value << ": " << text;
            longest = std::max(longest, text.size());
          }
        }
      }
    }
  }
  EXPECT_EQ(longest, static_cast<std::size_t>(kMaxFieldWidth + 7));
}

}  // namespace
}  // namespace torvex
