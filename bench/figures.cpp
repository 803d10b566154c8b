/*
 * Collects the run's figures in one shared list, in the order they are added, and prints them as a
 * table that judges each against its target.
 */
#include "figures.h"

#include <cstdio>

namespace torvex::bench {

std::vector<Figure>& figures() {
  // Built on the first call, so it exists whenever a caller adds to it.
  static std::vector<Figure> all;
  return all;
}

void addFigure(Figure figure) { figures().push_back(std::move(figure)); }

bool printFigures() {
  bool allMet = true;
  std::printf("\n%-62s %14s  %-9s %-8s %s\n", "figure", "value", "unit", "target", "");
  for (const Figure& f : figures()) {
    char target[32] = "";
    const char* verdict = "";
    // A target of 0 leaves both columns blank and cannot turn the result false.
    if (f.target > 0) {
      std::snprintf(target, sizeof target, "%s %g", f.lowerIsBetter ? "<=" : ">=", f.target);
      // The bound itself passes: 8192 against "<= 8192" is met.
      bool met = f.lowerIsBetter ? f.value <= f.target : f.value >= f.target;
      verdict = met ? "met" : "MISSED";
      allMet = allMet && met;
    }
    std::printf("%-62s %14.2f  %-9s %-8s %s %s\n", f.name.c_str(), f.value, f.unit.c_str(),
                target, verdict, f.note.c_str());
  }
  if (!allMet) std::printf("\nSome figures MISSED their targets.\n");
  return allMet;
}

}  // namespace torvex::bench
