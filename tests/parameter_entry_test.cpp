// Every limit of parameter entry, in one table: each side of each limit,
// and exactly on it where the limit is inclusive.
#include "dialogue/parameter_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/program_end.h"
#include "loop_reference.h"
#include "scripted_keyboard.h"

namespace torvex {
namespace {

using testing::ScriptedKeyboard;

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

constexpr float kSmallest = 0x1p-149f;  // the smallest positive Single
constexpr float kNoPercent = -1;        // a row that is no loop diameter

enum Stage { frequency, loopDiameter, conductorDiameter, extraLoss, power };

// The prompt of each stage, the line its rejection prints first, and the
// answer that passes it when a row's own answer does not.
struct StageText {
  std::string_view prompt;
  std::string_view rejectionLine;  // empty: asked again with no message
  std::string_view passing;
  float passingValue;
};
constexpr StageText kStages[] = {
    {"Enter frequency in MHz. ? ", "", "14.2", 14.2f},
    {"Enter diameter of loop in feet. ? ",
     "Wow! Remember this is a 'small' loop program. Try a again. ", "1", 1},
    {"Enter conductor diameter in inches. ? ", "", "1", 1},
    {"when extra resistance is added. ? ",
     "Enter resistance loss (other than conductor loss) in milliohms.", "", 0},
    {"Enter transmitter power in watts. ? ", "", "100", 100},
};

float LoopInputs::*const kFields[] = {&LoopInputs::frequencyMHz, &LoopInputs::loopDiameterFeet,
                                      &LoopInputs::conductorDiameterInches,
                                      &LoopInputs::extraLossMilliohms, &LoopInputs::powerWatts};

struct Limit {
  const char* what;
  Stage stage;
  const char* typed;
  float value;  // the Single the typed text stands for, written apart from it
  bool accepted;
  const char* frequency = "14.2";  // the frequency a loop diameter is asked for
  // For a loop diameter: its circumference in % of a wavelength as the
  // independent evaluation of the chain gives it.
  float percent = kNoPercent;
};

const Limit kLimits[] = {
    {"frequency just below 1 MHz", frequency, "0.99999994", std::nextafter(1.0f, 0.0f), false},
    {"frequency of 1 MHz", frequency, "1", 1, true},
    {"frequency of 300 MHz", frequency, "300", 300, true},
    {"frequency just above 300 MHz", frequency, "300.00003", std::nextafter(300.0f, 400.0f),
     false},
    {"loop diameter of 0", loopDiameter, "0", 0, false},
    {"smallest positive loop diameter", loopDiameter, "1.5E-45", kSmallest, true},
    {"loop of exactly one wavelength", loopDiameter, "312.580292", 0x1.38948ep+8f, true, "1",
     100},
    {"loop just over one wavelength", loopDiameter, "312.580322", 0x1.389490p+8f, false, "1",
     std::nextafter(100.0f, 200.0f)},
    {"largest loop at 300 MHz", loopDiameter, "1.04193425", 0x1.0abc34p+0f, true, "300",
     std::nextafter(100.0f, 0.0f)},
    {"smallest loop over one wavelength at 300 MHz", loopDiameter, "1.04193437",
     0x1.0abc36p+0f, false, "300", std::nextafter(100.0f, 200.0f)},
    {"conductor diameter of 0", conductorDiameter, "0", 0, false},
    {"smallest positive conductor diameter", conductorDiameter, "1.5E-45", kSmallest, true},
    {"extra loss just below 0", extraLoss, "-1.5E-45", -kSmallest, false},
    {"extra loss of 0", extraLoss, "0", 0, true},
    {"power of 0", power, "0", 0, false},
    {"smallest positive power", power, "1.5E-45", kSmallest, true},
};

// The dialogue over a redirected standard output, on scripted keys.
struct Entry {
  Screen screen;
  StringSink out;
  Console console{screen, out, Console::Mode::stream};
  ScriptedKeyboard keyboard;
  LineEditor editor{console, keyboard};
  LineInput input{console, editor};
};

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// The answers of the stages before the row's own, the row's answer, the
// passing answer when it is rejected, and those of the stages after it. A
// rejected answer brings its stage's prompt back (after its line, if it has
// one) and is never returned; an accepted one is returned as it was read.
TEST(ParameterEntryTest, EveryLimitOnEachSide) {
  for (const Limit& c : kLimits) {
    SCOPED_TRACE(c.what);
    if (c.percent != kNoPercent) {
      LoopInputs loop{std::stof(c.frequency), c.value, 1, 0, 100};
      EXPECT_EQ(bits(reference::computeLoop(loop).circumferencePercent), bits(c.percent));
    }

    Entry reading;
    reading.keyboard.type(c.typed).type("\r");
    EXPECT_EQ(bits(reading.input.askSingle("")), bits(c.value)) << "read from " << c.typed;

    Entry entry;
    const std::string& out = entry.out.text;
    for (int stage = frequency; stage <= power; ++stage) {
      std::string_view answer = kStages[stage].passing;
      if (stage == frequency && c.stage == loopDiameter) answer = c.frequency;
      if (stage == c.stage) {
        entry.keyboard.type(c.typed).type("\r");
        if (c.accepted) continue;
      }
      entry.keyboard.type(answer).type("\r");
    }

    LoopInputs in;
    try {
      in = enterParameters(entry.console, entry.input);
    } catch (const RunTimeFailure&) {
      ADD_FAILURE() << "asked again after the last answer:\n" << out;
      continue;
    }
    EXPECT_TRUE(entry.keyboard.finished());
    const StageText& stage = kStages[c.stage];
    float expected = c.accepted ? c.value : stage.passingValue;
    EXPECT_EQ(bits(in.*kFields[c.stage]), bits(expected)) << in.*kFields[c.stage];
    std::size_t asked = c.accepted ? 1 : 2;
    EXPECT_EQ(count(out, stage.prompt), asked) << out;
    if (!stage.rejectionLine.empty()) {
      EXPECT_EQ(count(out, stage.rejectionLine), c.stage == extraLoss ? asked : asked - 1)
          << out;
    }
  }
}

}  // namespace
}  // namespace torvex
