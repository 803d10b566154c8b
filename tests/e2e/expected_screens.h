// The texts torvex shows, and the screen pictures they make, written out
// from the rules of the dialogue: rows of 80 columns, rows 1-24 the scrolling
// text area, row 25 apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvex::e2e {

inline const std::vector<std::string> kIntroduction = {
    "",
    "                                 VER. 2.7",
    "                          Revised on March 5, 2000",
    "",
    "           This program has been written to help in the design and",
    "        evaluation of small HF transmitting loop antennas.  This",
    "        program can be used to calculate parameters for small HF",
    "        transmitting loop antennas.  A small loop antenna is gen-",
    "        erally considered to be a loop with 1/10 or less of a wave-",
    "        length circumference. Loops larger then this will work well",
    "        of course but the directional properties will become diff-",
    "        erent.  The null in the antenna pattern will start to fill in.",
    "",
    "        Please view the file 'loop.gif' for physical information on",
    "        the type of loop that this program represents.",
    "",
    "        Written by:          Tarnwick, QX0QX",
    "                             742 Sample Lane",
    "                             Anytown, XX 00000",
    "                             E-mail: qx0qx@example.org",
    "                             http://www.example.org/qx0qx/",
    "",
};

inline constexpr std::string_view kFrequencyPrompt = "Enter frequency in MHz. ? ";
inline constexpr std::string_view kDiameterPrompt = "Enter diameter of loop in feet. ? ";
inline constexpr std::string_view kConductorPrompt = "Enter conductor diameter in inches. ? ";
inline constexpr std::string_view kLossLine1 =
    "Enter resistance loss (other than conductor loss) in milliohms.";
inline constexpr std::string_view kLossLine2 =
    "Normally enter nothing unless you want to see what happens";
inline constexpr std::string_view kLossPrompt = "when extra resistance is added. ? ";
inline constexpr std::string_view kPowerPrompt = "Enter transmitter power in watts. ? ";
inline constexpr std::string_view kHintEnd = "for the frequency that you entered.";
inline constexpr std::string_view kWarning =
    "Wow! Remember this is a 'small' loop program. Try a again. ";
inline constexpr std::string_view kRepeatQuestion =
    "                    Do you want to run the program again? ";
inline constexpr std::string_view kFarewell = "                           73 & Thank You.";
inline constexpr std::string_view kRedo = "Redo from start";
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
inline constexpr std::string_view kHeading =
    "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA";
inline constexpr std::string_view kVersionLine = "                            Ver. 2.7 by QX0QX";

// The results page for 14.2 MHz, a 3 ft loop of 1 inch conductor, no extra
// loss, 100 W: its 19 value lines.
inline const std::vector<std::string> kPage14MHz = {
    "                         Frequency =    14.200 MHz",
    "                     Loop Diameter =     3.000 feet",
    "                Conductor Diameter =     1.000 inches",
    "        Additional Resistance Loss =     0.000 milliohms",
    "                             Power =   100.000 watts",
    "                  Conductor Length =     9.425 feet",
    "                Loop Circumference =    13.628 % wavelength,  49.063 degrees",
    "                         Loop Area =     7.069 square feet",
    "              Radiation Resistance =    68.665 milliohms",
    "                   Loss Resistance =    35.373 milliohms",
    "                        Efficiency =    66.000 %",
    "                              Loss =    -1.805 dB (relative to 100% efficiency)",
    "                   Loop Inductance =     2.095 uH",
    "           Distributed Capacitance =     7.728 pF",
    "         Required Tuning Capacitor =    59.969 pF",
    "               Capacitor Potential =  4097.228 volts",
    "             Minimum Plate Spacing =    54.630 mils (X 0.001 inches)",
    "                    Quality Factor =   898.212",
    "                         Bandwidth =    15.809 kHz",
};
inline constexpr std::string_view kHint14MHz = "A 1/10 wavelength loop diameter is   2.201 feet";

// 14.2 MHz, a 0.01 ft loop of 100 inch conductor, 1234567 milliohms extra
// loss, 100 W: fields overflow ("%" and the exponent form) and the loss line
// grows to 81 characters.
inline const std::vector<std::string> kPageOverflowing = {
    "                         Frequency =    14.200 MHz",
    "                     Loop Diameter =     0.010 feet",
    "                Conductor Diameter =    %100.000 inches",
    "        Additional Resistance Loss = %1234567.000 milliohms",
    "                             Power =   100.000 watts",
    "                  Conductor Length =     0.031 feet",
    "                Loop Circumference =     0.045 % wavelength,   0.164 degrees",
    "                         Loop Area =     0.000 square feet",
    "              Radiation Resistance =     0.000 milliohms",
    "                   Loss Resistance = %1234567.000 milliohms",
    "                        Efficiency =     0.000 %",
    "                              Loss =   %-141.633 dB (relative to 100% efficiency)",
    "                   Loop Inductance =    -0.013 uH",
    "           Distributed Capacitance =     0.026 pF",
    "         Required Tuning Capacitor = -9916.682 pF",
    "               Capacitor Potential =     0.227 volts",
    "             Minimum Plate Spacing =     0.003 mils (X 0.001 inches)",
    "                    Quality Factor =    -0.000",
    "                         Bandwidth =  %-310.218E+05 kHz",
};

// The whole results page as printed: 23 lines.
std::vector<std::string> pageLines(const std::vector<std::string>& values);

// A text padded with blanks (or cut) to `width` columns (UTF-8 characters).
std::string padded(std::string_view text, int width = 80);

// What the text area shows after `lines`, each ended by a line end, and then
// `last` without one, starting from a cleared screen: lines longer than 80
// columns wrap, and only the last `rows` rows stay (scrolled up).
std::vector<std::string> textArea(const std::vector<std::string>& lines, std::string_view last,
                                  int rows = 24);

// The pictures at the main steps of a run (25 rows: text area and row 25).
std::vector<std::string> introductionPicture();
std::vector<std::string> repeatQuestionPicture(const std::vector<std::string>& values);

// Rows joined with line ends, for readable comparisons.
std::string joined(const std::vector<std::string>& rows);

}  // namespace torvex::e2e
