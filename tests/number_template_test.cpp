#include "console/number_template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/failure_locations.h"
#include "console/program_end.h"
#include "exact_decimal_reference.h"
#include "screen_text.h"

namespace torvex {
namespace {

using testing::rowTrimmed;

// "###.###" and the like as a field.
DigitField shape(std::string_view text) {
  DigitField field;
  std::size_t point = text.find('.');
  field.hasPoint = point != std::string_view::npos;
  field.before = static_cast<int>(field.hasPoint ? point : text.size());
  field.decimals = field.hasPoint ? static_cast<int>(text.size() - point - 1) : 0;
  return field;
}

TEST(DecimalFormTest, ExactDigitsRoundedToSixteen) {
  struct Case { float value; bool negative; const char* digits; int point; };
  const Case cases[] = {
      {12.5f, false, "125", 2},
      {0.5f, false, "5", 0},
      {0.0625f, false, "625", -1},
      {1000.0f, false, "1", 4},
      {-1000.0f, true, "1", 4},
      {0.0f, false, "0", 0},
      {-0.0f, false, "0", 0},
      {12345.678f, false, "12345677734375", 5},
      {123456.7f, false, "123456703125", 6},
      // 0.100000001490116119384765625: digits beyond the 16th dropped.
      {0.1f, false, "1000000014901161", 0},
      // 100.00006103515625 has 17 digits ending in 5: the tie rounds up.
      {100.00006103515625f, false, "1000000610351563", 3},
      {-100.00006103515625f, true, "1000000610351563", 3},
      // Smallest subnormal 1.40129846432481707...E-45.
      {std::numeric_limits<float>::denorm_min(), false, "1401298464324817", -44},
      // Largest Single 3.40282346638528859811...E+38: 17th digit 5 rounds up.
      {std::numeric_limits<float>::max(), false, "3402823466385289", 39},
      {-std::numeric_limits<float>::max(), true, "3402823466385289", 39},
      // Smallest normal 1.17549435082228750796...E-38.
      {std::numeric_limits<float>::min(), false, "1175494350822288", -37},
      {16777216.0f, false, "16777216", 8},
  };
  for (const Case& c : cases) {
    DecimalForm form = decimalForm(c.value);
    EXPECT_EQ(form, (DecimalForm{c.negative, c.digits, c.point})) << c.value;
  }
}

TEST(DecimalFormTest, RoundingToFewerDigits) {
  struct Case { DecimalForm form; int keep; DecimalForm rounded; };
  const Case cases[] = {
      {{false, "125", 2}, 5, {false, "125", 2}},
      {{false, "125", 2}, 2, {false, "13", 2}},
      {{false, "124", 2}, 2, {false, "12", 2}},
      {{false, "1996", 1}, 3, {false, "2", 1}},
      {{false, "9996", 3}, 3, {false, "1", 4}},
      {{true, "625", -1}, 2, {true, "63", -1}},
      {{false, "5", -3}, 0, {false, "1", -2}},
      {{true, "4", -3}, 0, {true, "0", 0}},
      {{false, "0", 0}, 0, {false, "0", 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundedTo(c.form, c.keep), c.rounded) << c.form.digits << " keep " << c.keep;
  }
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

struct TemplateLineTest : ::testing::Test {
  Screen screen;
  StringSink out;
  Console console{screen, out, Console::Mode::stream};
};

constexpr std::string_view kCircumference =
    "                Loop Circumference =   ###.### % wavelength, ###.### degrees";

TEST_F(TemplateLineTest, WholeLines) {
  struct Case { std::string_view text; std::vector<float> values; std::string printed; };
  const Case cases[] = {
      {"                         Frequency =   ###.### MHz", {14.2f},
       "                         Frequency =    14.200 MHz\r\n"},
      {"A 1/10 wavelength loop diameter is ###.### feet", {2.2f},
       "A 1/10 wavelength loop diameter is   2.200 feet\r\n"},
      {kCircumference, {8.123f, 29.2428f},
       "                Loop Circumference =     8.123 % wavelength,  29.243 degrees\r\n"},
      {kCircumference, {8.123f},
       "                Loop Circumference =     8.123 % wavelength, \r\n"},
      {kCircumference, {8.123f, 29.2428f, 1.5f},
       "                Loop Circumference =     8.123 % wavelength,  29.243 degrees"
       "                Loop Circumference =     1.500 % wavelength, \r\n"},
      {"                              Loss =   ###.### dB (relative to 100% efficiency)", {1234.5f},
       "                              Loss =   %1234.500 dB (relative to 100% efficiency)\r\n"},
      {"Spacing ##.### in (0.001 in)", {0.25f}, "Spacing  0.250 in (0.001 in)\r\n"},
      {"###.###", {1.0f}, "  1.000\r\n"},
      {"#.# ..## x", {1.25f, 0.5f}, "1.3 ..50 x\r\n"},
      {"####################.###", {1.0f}, std::string(19, ' ') + "1.000\r\n"},
  };
  for (const Case& c : cases) {
    out.text.clear();
    TemplateLine line(console);
    line.begin(c.text);
    for (std::size_t i = 0; i + 1 < c.values.size(); ++i) line.printValue(c.values[i]);
    line.printLastValue(c.values.back());
    EXPECT_EQ(out.text, c.printed) << c.text;
  }
}

TEST_F(TemplateLineTest, PrintTemplateLineTakesTheValuesInOrder) {
  printTemplateLine(console, kCircumference, {8.123f, 29.2428f, 1.5f});
  printTemplateLine(console, "##.## and ##.##", {1.0f, 2.0f});
  EXPECT_EQ(out.text,
            "                Loop Circumference =     8.123 % wavelength,  29.243 degrees"
            "                Loop Circumference =     1.500 % wavelength, \r\n"
            " 1.00 and  2.00\r\n");
}

TEST_F(TemplateLineTest, TemplateTextIsCopiedAtBegin) {
  std::string text = "x = ##.#";
  TemplateLine line(console);
  line.begin(text);
  text = "changed ###";
  line.printLastValue(3.0f);
  EXPECT_EQ(out.text, "x =  3.0\r\n");
}

TEST(TemplateLineScreenTest, LongLineWrapsAtTheRightEdge) {
  Screen screen;
  StringSink out;
  Console console(screen, out, Console::Mode::screen);
  console.clearScreen();
  printTemplateLine(console, "                              Loss =   ###.### dB (relative to 100% efficiency)",
                    {1234.5f});
  EXPECT_EQ(rowTrimmed(screen, 1),
            "                              Loss =   %1234.500 dB (relative to 100% efficiency");
  EXPECT_EQ(rowTrimmed(screen, 2), ")");
  EXPECT_EQ(console.cursorPosition(), (CursorPosition{3, 1}));
  EXPECT_EQ(out.text, "");
}

// The literal text before the failing place is printed; an empty template
// prints nothing.
TEST_F(TemplateLineTest, FailuresAfterTheTextBeforeThem) {
  const std::string tooWide(25, '#');
  struct Case { std::string text; std::vector<float> values; std::string printed; FailureLocation at; };
  const Case cases[] = {
      {"", {1.0f}, "", failureAt::templateWithoutField},
      {"no field here.", {1.0f}, "no field here.", failureAt::templateWithoutField},
      {"0.001 and 1.5", {1.0f}, "0.001 and 1.5", failureAt::templateWithoutField},
      {"ab " + tooWide, {1.0f}, "ab ", failureAt::templateFieldTooWide},
      {"ab " + std::string(21, '#') + ".###", {1.0f}, "ab ", failureAt::templateFieldTooWide},
      {"ab ." + tooWide + " cd", {1.0f}, "ab ", failureAt::templateFieldTooWide},
      {"#.# x " + tooWide, {1.0f, 2.0f}, "1.0 x ", failureAt::templateFieldTooWide},
  };
  for (const Case& c : cases) {
    out.text.clear();
    TemplateLine line(console);
    line.begin(c.text);
    try {
      for (std::size_t i = 0; i + 1 < c.values.size(); ++i) line.printValue(c.values[i]);
      line.printLastValue(c.values.back());
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const RunTimeFailure& failure) {
      EXPECT_EQ(failure.message, "Illegal function call") << c.text;
      EXPECT_EQ(failure.location, c.at) << c.text;
    }
    EXPECT_EQ(out.text, c.printed) << c.text;
  }
}

}  // namespace
}  // namespace torvex
