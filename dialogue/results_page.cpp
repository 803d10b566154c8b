/*
 * Clears the screen and prints the entered values, then the derived ones, as labelled rows. Each
 * row is a template whose # runs take the values in order, while the other characters print as
 * they stand. A row depends on no earlier one, so the call order only sets the order on screen.
 */
#include "dialogue/results_page.h"

#include "console/number_template.h"

namespace torvex {

void printResultsPage(Console& console, const LoopInputs& in, const LoopResults& r) {
  console.clearScreen();
  console.printLine("");
  console.printLine("          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA");
  console.printLine("                            Ver. 2.7 by QX0QX");
  console.printLine("");
  // The braced values at each call form a temporary array that lives until the call ends, long
  // enough for printTemplateLine to read it.
  auto line = [&console](NumberTemplate text, std::initializer_list<float> values) {
    printTemplateLine(console, text, values);
  };
  line("                         Frequency =   ###.### MHz", {in.frequencyMHz});
  line("                     Loop Diameter =   ###.### feet", {in.loopDiameterFeet});
  line("                Conductor Diameter =    ##.### inches", {in.conductorDiameterInches});
  line("        Additional Resistance Loss = #####.### milliohms", {in.extraLossMilliohms});
  line("                             Power =  ####.### watts", {in.powerWatts});
  line("                  Conductor Length =   ###.### feet", {r.conductorLengthFeet});
  // Two fields need two values: the percentage fills the first and the degrees the second. The %
  // is plain text, as only # or a point just before it opens a field. With one value the row would
  // stop after "wavelength, "; a third would start the template again on the same row.
  line("                Loop Circumference =   ###.### % wavelength, ###.### degrees",
       {r.circumferencePercent, r.circumferenceDegrees});
  line("                         Loop Area =   ###.### square feet", {r.areaSquareFeet});
  line("              Radiation Resistance = #####.### milliohms",
       {r.radiationResistanceMilliohms});
  line("                   Loss Resistance = #####.### milliohms", {r.lossResistanceMilliohms});
  line("                        Efficiency =    ##.### %", {r.efficiencyPercent});
  line("                              Loss =   ###.### dB (relative to 100% efficiency)",
       {r.lossDecibels});
  line("                   Loop Inductance =    ##.### uH", {r.inductanceMicrohenries});
  line("           Distributed Capacitance =    ##.### pF",
       {r.distributedCapacitancePicofarads});
  line("         Required Tuning Capacitor = #####.### pF", {r.tuningCapacitancePicofarads});
  line("               Capacitor Potential = #####.### volts", {r.capacitorVolts});
  // The point in 0.001 stays literal because no # follows it.
  line("             Minimum Plate Spacing = #####.### mils (X 0.001 inches)",
       {r.plateSpacingMils});
  line("                    Quality Factor = #####.###", {r.qualityFactor});
  line("                         Bandwidth =  ####.### kHz", {r.bandwidthKilohertz});
}

}  // namespace torvex
