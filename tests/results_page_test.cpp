#include "loop/results_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/byte_sink.h"
#include "screen_text.h"

namespace torvex {
namespace {

struct PageCase {
  const char* what;
  LoopInputs in;
  std::vector<std::string> rows;  // rows 1 to 24, trailing blanks removed
};

const PageCase kPages[] = {
    {"a 3 ft loop of 3/4 in tubing at 14.2 MHz",
     {14.2f, 3, 0.75f, 0, 100},
     {
         "",
         "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA",
         "                            Ver. 2.7 by QX0QX",
         "",
         "                         Frequency =    14.200 MHz",
         "                     Loop Diameter =     3.000 feet",
         "                Conductor Diameter =     0.750 inches",
         "        Additional Resistance Loss =     0.000 milliohms",
         "                             Power =   100.000 watts",
         "                  Conductor Length =     9.425 feet",
         "                Loop Circumference =    13.628 % wavelength,  49.063 degrees",
         "                         Loop Area =     7.069 square feet",
         "              Radiation Resistance =    68.665 milliohms",
         "                   Loss Resistance =    47.164 milliohms",
         "                        Efficiency =    59.281 %",
         "                              Loss =    -2.271 dB (relative to 100% efficiency)",
         "                   Loop Inductance =     2.259 uH",
         "           Distributed Capacitance =     7.728 pF",
         "         Required Tuning Capacitor =    55.603 pF",
         "               Capacitor Potential =  4188.040 volts",
         "             Minimum Plate Spacing =    55.841 mils (X 0.001 inches)",
         "                    Quality Factor =   870.135",
         "                         Bandwidth =    16.319 kHz",
         "",
     }},
    {"extra loss as entered, and added to the loss resistance",
     {7.1f, 4.5f, 0.5f, 25, 400},
     {
         "",
         "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA",
         "                            Ver. 2.7 by QX0QX",
         "",
         "                         Frequency =     7.100 MHz",
         "                     Loop Diameter =     4.500 feet",
         "                Conductor Diameter =     0.500 inches",
         "        Additional Resistance Loss =    25.000 milliohms",
         "                             Power =   400.000 watts",
         "                  Conductor Length =    14.137 feet",
         "                Loop Circumference =    10.221 % wavelength,  36.797 degrees",
         "                         Loop Area =    15.904 square feet",
         "              Radiation Resistance =    21.726 milliohms",
         "                   Loss Resistance =   100.038 milliohms",
         "                        Efficiency =    17.843 %",
         "                              Loss =    -7.485 dB (relative to 100% efficiency)",
         "                   Loop Inductance =     4.084 uH",
         "           Distributed Capacitance =    11.592 pF",
         "         Required Tuning Capacitor =   123.023 pF",
         "               Capacitor Potential =  7384.653 volts",
         "             Minimum Plate Spacing =    98.462 mils (X 0.001 inches)",
         "                    Quality Factor =   748.214",
         "                         Bandwidth =     9.489 kHz",
         "",
     }},
    {"a conductor too wide for its field: negative inductance and what follows",
     {14.2f, 3, 100, 0, 100},
     {
         "",
         "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA",
         "                            Ver. 2.7 by QX0QX",
         "",
         "                         Frequency =    14.200 MHz",
         "                     Loop Diameter =     3.000 feet",
         "                Conductor Diameter =    %100.000 inches",
         "        Additional Resistance Loss =     0.000 milliohms",
         "                             Power =   100.000 watts",
         "                  Conductor Length =     9.425 feet",
         "                Loop Circumference =    13.628 % wavelength,  49.063 degrees",
         "                         Loop Area =     7.069 square feet",
         "              Radiation Resistance =    68.665 milliohms",
         "                   Loss Resistance =     0.354 milliohms",
         "                        Efficiency =    99.487 %",
         "                              Loss =    -0.022 dB (relative to 100% efficiency)",
         "                   Loop Inductance =    -0.539 uH",
         "           Distributed Capacitance =     7.728 pF",
         "         Required Tuning Capacitor =  -233.211 pF",
         "               Capacitor Potential =  1293.556 volts",
         "             Minimum Plate Spacing =    17.247 mils (X 0.001 inches)",
         "                    Quality Factor =  -348.167",
         "                         Bandwidth =   -40.785 kHz",
         "",
     }},
    // The loss line grows to 81 characters and wraps; the 23rd line end then
    // scrolls the page's leading empty line off the screen.
    {"a loss past -100 dB and a tuning capacitor too wide for its field",
     {1, 0.01f, 0.1f, 0, 100},
     {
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
     }},
};

TEST(ResultsPageTest, WholePageRowByRow) {
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.what);
    Screen screen;
    StringSink out;
    Console console{screen, out, Console::Mode::screen};
    console.printLine("left over from the dialogue");
    printResultsPage(console, page.in, computeLoop(page.in));
    ASSERT_EQ(page.rows.size(), static_cast<std::size_t>(kTextRows));
    for (int row = 1; row <= kTextRows; ++row)
      EXPECT_EQ(testing::rowTrimmed(screen, row), page.rows[row - 1]) << "row " << row;
    EXPECT_EQ(console.cursorPosition(), (CursorPosition{24, 1}));
    EXPECT_EQ(out.text, "");
  }
}

}  // namespace
}  // namespace torvex
