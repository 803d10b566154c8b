/*
 * Prints the results page on an in-memory screen and compares it row by row with expected text.
 * The expected rows come from a reference evaluation of the loop and a reference decimal
 * formatter, while the page itself gets computeLoop()'s results, so an error in either the
 * arithmetic or the layout shows up as a differing row. A page with a line too long for the screen
 * is compared with literal rows instead.
 */
#include "dialogue/results_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/byte_sink.h"
#include "exact_decimal_reference.h"
#include "loop_reference.h"
#include "screen_text.h"

namespace torvex {
namespace {

// One field of a page line: the literal text before it, its places before
// the point (three after it, always), and the value it shows.
struct Field {
  std::string literal;
  // A value of 1 with 3 places here prints as "  1.000", padded on the left.
  int before;
  float value;
};

// One printed line: its fields in order, then the closing text. The circumference line is the one
// with two fields, so its second literal carries the unit of the first value.
struct PageLine {
  std::vector<Field> fields;
  std::string after;
};

std::string fieldText(const Field& f) {
  return f.literal + reference::fieldText(reference::exactDecimal16(f.value), f.before, true, 3);
}

// Rows 1 to 24 of a page that does not wrap, trailing blanks removed: the
// page's texts with every value printed by the long-hand decimal reference,
// the values from the independent evaluation of the loop.
std::vector<std::string> expectedRows(const LoopInputs& in) {
  // Expected values come from the reference, not from computeLoop(), which would otherwise be
  // checked against itself.
  const LoopResults r = reference::computeLoop(in);
  const PageLine lines[] = {
      {{{"                         Frequency =   ", 3, in.frequencyMHz}}, " MHz"},
      {{{"                     Loop Diameter =   ", 3, in.loopDiameterFeet}}, " feet"},
      {{{"                Conductor Diameter =    ", 2, in.conductorDiameterInches}}, " inches"},
      {{{"        Additional Resistance Loss = ", 5, in.extraLossMilliohms}}, " milliohms"},
      {{{"                             Power =  ", 4, in.powerWatts}}, " watts"},
      {{{"                  Conductor Length =   ", 3, r.conductorLengthFeet}}, " feet"},
      {{{"                Loop Circumference =   ", 3, r.circumferencePercent},
        {" % wavelength, ", 3, r.circumferenceDegrees}},
       " degrees"},
      {{{"                         Loop Area =   ", 3, r.areaSquareFeet}}, " square feet"},
      {{{"              Radiation Resistance = ", 5, r.radiationResistanceMilliohms}}, " milliohms"},
      {{{"                   Loss Resistance = ", 5, r.lossResistanceMilliohms}}, " milliohms"},
      {{{"                        Efficiency =    ", 2, r.efficiencyPercent}}, " %"},
      {{{"                              Loss =   ", 3, r.lossDecibels}},
       " dB (relative to 100% efficiency)"},
      {{{"                   Loop Inductance =    ", 2, r.inductanceMicrohenries}}, " uH"},
      {{{"           Distributed Capacitance =    ", 2, r.distributedCapacitancePicofarads}}, " pF"},
      {{{"         Required Tuning Capacitor = ", 5, r.tuningCapacitancePicofarads}}, " pF"},
      {{{"               Capacitor Potential = ", 5, r.capacitorVolts}}, " volts"},
      {{{"             Minimum Plate Spacing = ", 5, r.plateSpacingMils}}, " mils (X 0.001 inches)"},
      {{{"                    Quality Factor = ", 5, r.qualityFactor}}, ""},
      {{{"                         Bandwidth =  ", 4, r.bandwidthKilohertz}}, " kHz"},
  };
  // These 4 heading rows, the 19 value lines and the empty row added at the end make up the 24
  // rows expectRows() asks for.
  std::vector<std::string> rows = {
      "",
      "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA",
      "                            Ver. 2.7 by QX0QX",
      "",
  };
  for (const PageLine& line : lines) {
    std::string text;
    for (const Field& field : line.fields) text += fieldText(field);
    text += line.after;
    // A line longer than the screen is wide would take two rows and shift those below it, so such
    // inputs cannot be used with this function.
    EXPECT_LE(text.size(), static_cast<std::size_t>(kColumns)) << "a page that wraps: " << text;
    // For a line of blanks alone find_last_not_of() gives npos, and npos + 1 wraps to 0, which
    // leaves an empty string.
    rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  // The row the cursor rests on after the last line end.
  rows.push_back("");
  return rows;
}

// Members are initialised in the order declared, so the screen and the sink must stand before the
// console that is built on them.
struct PagePrinting : ::testing::Test {
  Screen screen;
  StringSink out;
  Console console{screen, out, Console::Mode::screen};

  // The page over what the dialogue left on the screen.
  void print(const LoopInputs& in) {
    // The page's first row is expected to be empty, so this text would show up if the page did not
    // clear the screen.
    console.printLine("left over from the dialogue");
    printResultsPage(console, in, computeLoop(in));
  }
  void expectRows(const std::vector<std::string>& rows) {
    // Checked first and fatally, because the loop below indexes `rows` up to kTextRows - 1.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kTextRows));
    for (int row = 1; row <= kTextRows; ++row)
      EXPECT_EQ(testing::rowTrimmed(screen, row), rows[row - 1]) << "row " << row;
    EXPECT_EQ(console.cursorPosition(), (CursorPosition{24, 1}));
    // In screen mode the text goes to the cells, and the byte sink must stay empty.
    EXPECT_EQ(out.text, "");
  }
};

TEST_F(PagePrinting, EveryValueInItsField) {
  struct Case {
    const char* what;
    LoopInputs in;
  };
  // The inputs stand in the order MHz, feet, inches, milliohms, watts.
  const Case cases[] = {
      {"a 3 ft loop of 3/4 in tubing at 14.2 MHz", {14.2f, 3, 0.75f, 0, 100}},
      {"extra loss as entered, and added to the loss resistance", {7.1f, 4.5f, 0.5f, 25, 400}},
      {"a conductor too wide for its field: negative inductance and what follows",
       {14.2f, 3, 100, 0, 100}},
      {"the largest loop at 300 MHz", {300, 1.04f, 0.25f, 0, 10}},
      {"the largest loop at 1 MHz with a heavy extra loss", {1, 31.25f, 4, 1000, 1000}},
  };
  // The cases share one fixture, so each page after the first is printed over the full page before
  // it, with the cursor starting on row 24.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print(c.in);
    expectRows(expectedRows(c.in));
  }
}

// The loss line grows to 81 characters and wraps; the 23rd line end then
// scrolls the page's leading empty line off the screen.
TEST_F(PagePrinting, WrappedLossLineScrollsThePage) {
  // A loss of -121.763 needs 4 places before the point but its field has 3, so it prints as
  // "%-121.763", 9 characters instead of 7. That takes the line from 79 characters to 81.
  const LoopInputs in = {1, 0.01f, 0.1f, 0, 100};
  print(in);
  // Written out by hand because expectedRows() assumes one row for each line. Here the closing
  // parenthesis has a row of its own, which makes 25 rows, and the first of them is gone.
  expectRows(std::vector<std::string>{
      "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA",
      "                            Ver. 2.7 by QX0QX",
      "",
      "                         Frequency =     1.000 MHz",
      "                     Loop Diameter =     0.010 feet",
      "                Conductor Diameter =     0.100 inches",
      "        Additional Resistance Loss =     0.000 milliohms",
      "                             Power =   100.000 watts",
      "                  Conductor Length =     0.031 feet",
      "                Loop Circumference =     0.003 % wavelength,   0.012 degrees",
      "                         Loop Area =     0.000 square feet",
      "              Radiation Resistance =     0.000 milliohms",
      "                   Loss Resistance =     0.313 milliohms",
      "                        Efficiency =     0.000 %",
      "                              Loss =   %-121.763 dB (relative to 100% efficiency",
      ")",
      "                   Loop Inductance =     0.000 uH",
      "           Distributed Capacitance =     0.026 pF",
      "         Required Tuning Capacitor = %50722156.000 pF",
      "               Capacitor Potential =     1.254 volts",
      "             Minimum Plate Spacing =     0.017 mils (X 0.001 inches)",
      "                    Quality Factor =     5.014",
      "                         Bandwidth =   199.442 kHz",
      "",
  });
}

}  // namespace
}  // namespace torvex
