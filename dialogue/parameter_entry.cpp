/*
 * Collects the inputs of a pass in a fixed order, each through a loop that returns only a number
 * in range. The frequency comes first because the printed hint and the diameter limit both depend
 * on it. LineInput has already dealt with lines that do not convert, so the loops here test values
 * only.
 */
#include "dialogue/parameter_entry.h"

#include "console/number_template.h"

namespace torvex {

namespace {

// The frequencies accepted, in MHz.
constexpr float kLowestFrequencyMHz = 1;
constexpr float kHighestFrequencyMHz = 300;

constexpr std::string_view kSmallLoopWarning =
    "Wow! Remember this is a 'small' loop program. Try a again. ";

float askFrequency(LineInput& input) {
  for (;;) {
    float f = input.askSingle("Enter frequency in MHz. ");
    // Both limits are inclusive, so 1 and 300 pass; 0.5 brings the same prompt back with no
    // message.
    if (f >= kLowestFrequencyMHz && f <= kHighestFrequencyMHz) return f;
  }
}

void printHint(Console& console, float frequencyMHz) {
  TenthWavelength tenth = tenthWavelengthDiameter(frequencyMHz);
  printTemplateLine(console, "A 1/10 wavelength loop diameter is ###.### feet",
                    {tenth.tenthWavelengthDiameterFeet});
  console.printLine("for the frequency that you entered.");
}

float askLoopDiameter(Console& console, LineInput& input, float frequencyMHz) {
  for (;;) {
    float d = input.askSingle("Enter diameter of loop in feet. ");
    // The sign is tested first, so withinOneWavelength never receives a zero or negative diameter.
    // Either refusal prints the same warning.
    if (d > 0 && withinOneWavelength(frequencyMHz, d)) return d;
    console.printLine(kSmallLoopWarning);
  }
}

float askPositive(LineInput& input, std::string_view prompt) {
  for (;;) {
    float value = input.askSingle(prompt);
    if (value > 0) return value;
  }
}

float askExtraLoss(Console& console, LineInput& input) {
  for (;;) {
    console.printLine("Enter resistance loss (other than conductor loss) in milliohms.");
    console.printLine("Normally enter nothing unless you want to see what happens");
    float loss = input.askSingle("when extra resistance is added. ");
    // Zero passes here, unlike in askPositive, because it means no added loss. A negative number
    // repeats the whole three-line question.
    if (loss >= 0) return loss;
  }
}

}  // namespace

LoopInputs enterParameters(Console& console, LineInput& input) {
  LoopInputs in{};
  in.frequencyMHz = askFrequency(input);
  printHint(console, in.frequencyMHz);
  in.loopDiameterFeet = askLoopDiameter(console, input, in.frequencyMHz);
  in.conductorDiameterInches = askPositive(input, "Enter conductor diameter in inches. ");
  in.extraLossMilliohms = askExtraLoss(console, input);
  in.powerWatts = askPositive(input, "Enter transmitter power in watts. ");
  return in;
}

}  // namespace torvex
