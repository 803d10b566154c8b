#include "numbers/field_format.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace torvex
