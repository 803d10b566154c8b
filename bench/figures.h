// The figures of one benchmark run, each with the target it is held to, and
// the table they are printed in.
#pragma once

#include <string>
#include <vector>

namespace torvex::bench {

struct Figure {
  std::string name;
  double value;
  std::string unit;
  double target;      // 0: no target
  bool lowerIsBetter;
  std::string note;   // e.g. the ncurses figure beside it
};

std::vector<Figure>& figures();
void addFigure(Figure figure);
// Whether every figure met its target.
bool printFigures();

}  // namespace torvex::bench
