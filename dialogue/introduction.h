#pragma once

#include <array>
#include <string_view>

namespace torvex {

// The 22 lines shown once at the start; "" is an empty line.
inline constexpr std::array<std::string_view, 22> kIntroduction = {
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

}  // namespace torvex
