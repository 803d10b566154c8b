/*
 * Checks how TemplateLine and printTemplateLine put numbers into the # fields of a template. A
 * line is started with begin, takes its values through printValue, and ends with printLastValue,
 * which also ends the printed line. Most tests use a console in stream mode and compare the text
 * in the StringSink; one uses screen mode and reads the rows of the Screen. The failure cases
 * check the exception's message and location as well as the text printed before it.
 */
#include "console/number_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program_end.h"
#include "screen_text.h"

namespace torvex {
namespace {

using testing::rowTrimmed;

struct TemplateLineTest : ::testing::Test {
  Screen screen;
  StringSink out;
  // Declared last because members are built in order and the console is given the two above.
  Console console{screen, out, Console::Mode::stream};
};

constexpr std::string_view kCircumference =
    "                Loop Circumference =   ###.### % wavelength, ###.### degrees";

TEST_F(TemplateLineTest, WholeLines) {
  struct Case { std::string_view text; std::vector<float> values; std::string printed; };
  // With too few values, printing stops at the first field left without one, after the text before
  // it. With too many, the template starts again on the same line. 1234.5 does not fit ###.###, so
  // it is printed in full after a "%". In "..##" the first point is plain text and ".##" is the
  // field. The widest field here has 24 characters, 20 + 1 + 3.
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
    // Writing i + 1 < size() leaves the last value for printLastValue. Each case needs at least
    // one value, because back() on an empty vector is undefined.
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
  // Changes the caller's string between begin and the printing; the output must still follow "x =
  // ##.#".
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
  // The printed line has 81 characters: 39 before the number, 9 in "%1234.500" and 33 after it.
  // The closing parenthesis therefore falls on row 2, and the line end leaves the cursor at row 3,
  // column 1.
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
  // A template with no # field fails at 0x0118, after all its text is printed. A field of 25
  // characters or more fails at 0x011C, one more than the widest that WholeLines prints. In the
  // case with "ab ." the point belongs to the field, so it is not printed. The last case fails
  // only at its second value, when the first is already out.
  const Case cases[] = {
      {"", {1.0f}, "", FailureLocation{0x1000, 0x0118}},
      {"no field here.", {1.0f}, "no field here.", FailureLocation{0x1000, 0x0118}},
      {"0.001 and 1.5", {1.0f}, "0.001 and 1.5", FailureLocation{0x1000, 0x0118}},
      {"ab " + tooWide, {1.0f}, "ab ", FailureLocation{0x1000, 0x011C}},
      {"ab " + std::string(21, '#') + ".###", {1.0f}, "ab ", FailureLocation{0x1000, 0x011C}},
      {"ab ." + tooWide + " cd", {1.0f}, "ab ", FailureLocation{0x1000, 0x011C}},
      {"#.# x " + tooWide, {1.0f, 2.0f}, "1.0 x ", FailureLocation{0x1000, 0x011C}},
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
    // Stands after the catch so that the text printed before the exception is compared too.
    EXPECT_EQ(out.text, c.printed) << c.text;
  }
}

}  // namespace
}  // namespace torvex
