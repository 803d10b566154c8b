// The stored values of the loop chain for many loops, to compare the
// extended arithmetic backends with each other (tools/cross-check).
//
//   torvex_chain_values write COUNT SEED   every fault case, then COUNT random
//                                          loops over the accepted ranges and
//                                          COUNT over practical ones, a line each
//   torvex_chain_values compare A B        the lines of two such outputs that
//                                          differ, with inputs and step
//
// A line holds the five inputs as Single bits, then either "ok" and the 31
// stored Singles as bits, or "fault", the location and the message.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loop/loop_model.h"
#include "numbers/bit_cast.h"
#include "loop/x87_precision.h"
#include "loop_cases.h"

namespace torvex {
namespace {

constexpr int kInputCount = 5;
constexpr int kResultCount = static_cast<int>(std::size(loop_cases::kFields));
const char* const kInputNames[kInputCount] = {"F", "D", "d", "Ra", "P"};

std::uint32_t bits(float value) { return bit_cast<std::uint32_t>(value); }
float single(std::uint32_t word) { return bit_cast<float>(word); }

// splitmix64: the same numbers on every platform.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Log-uniform between two positive Singles.
  float logUniform(double low, double high) {
    double exponent = std::log2(low) + (std::log2(high) - std::log2(low)) * unit();
    float value = static_cast<float>(std::exp2(exponent));
    return value < low ? static_cast<float>(low) : value > high ? static_cast<float>(high) : value;
  }
};

// A loop that parameter entry accepts: F in 1 to 300; D, d and P positive;
// Ra zero half the time; D no larger than the one-wavelength limit
// 982 / (pi F), kept a little inside it.
LoopInputs randomLoop(Random& random) {
  constexpr double kSmallest = 0x1p-149;
  LoopInputs in;
  in.frequencyMHz = random.logUniform(1, 300);
  double largestDiameter = 982 / (3.14159265358979 * in.frequencyMHz) * (1 - 0x1p-20);
  in.loopDiameterFeet = random.logUniform(kSmallest, largestDiameter);
  in.conductorDiameterInches = random.logUniform(kSmallest, FLT_MAX);
  in.extraLossMilliohms = (random.next() & 1) ? 0 : random.logUniform(kSmallest, FLT_MAX);
  in.powerWatts = random.logUniform(kSmallest, FLT_MAX);
  return in;
}

// Most of those loops are so small that their radiation resistance is
// stored as 0. These are loops someone might build, where the whole chain
// runs: 1 mm of diameter up to the limit, conductors of 0.1 mil to 10 inches,
// up to 10 ohms of extra loss, 1 mW to 100 kW.
LoopInputs practicalLoop(Random& random) {
  LoopInputs in;
  in.frequencyMHz = random.logUniform(1, 300);
  double largestDiameter = 982 / (3.14159265358979 * in.frequencyMHz) * (1 - 0x1p-20);
  in.loopDiameterFeet = random.logUniform(0.003, largestDiameter);
  in.conductorDiameterInches = random.logUniform(1e-4, 10);
  in.extraLossMilliohms = (random.next() & 1) ? 0 : random.logUniform(1e-3, 1e4);
  in.powerWatts = random.logUniform(1e-3, 1e5);
  return in;
}

std::string outcome(const LoopInputs& in) {
  char text[32];
  std::string line;
  for (float v : {in.frequencyMHz, in.loopDiameterFeet, in.conductorDiameterInches,
                  in.extraLossMilliohms, in.powerWatts}) {
    std::snprintf(text, sizeof text, "%08" PRIx32 " ", bits(v));
    line += text;
  }
  try {
    LoopResults r = computeLoop(in);
    line += "ok";
    for (const loop_cases::Field& field : loop_cases::kFields) {
      std::snprintf(text, sizeof text, " %08" PRIx32, bits(r.*field.member));
      line += text;
    }
  } catch (const RunTimeFailure& failure) {
    std::snprintf(text, sizeof text, "fault %04X:%04X ", failure.location.segment,
                  failure.location.offset);
    line += text;
    line += failure.message;
  }
  return line;
}

int write(long count, std::uint64_t seed) {
  for (const loop_cases::FaultCase& c : loop_cases::loopCases().faults) std::puts(outcome(c.in).c_str());
  Random random{seed};
  for (long i = 0; i < count; ++i) std::puts(outcome(randomLoop(random)).c_str());
  for (long i = 0; i < count; ++i) std::puts(outcome(practicalLoop(random)).c_str());
  return 0;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> all;
  for (std::string w; in >> w;) all.push_back(w);
  return all;
}

std::string decimal(const std::string& hexBits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", single(std::strtoul(hexBits.c_str(), nullptr, 16)));
  return text;
}

// Where two lines for the same inputs part: the first stored value that
// differs, or the two faults.
void describe(long number, const std::string& a, const std::string& b) {
  std::vector<std::string> wa = words(a), wb = words(b);
  std::printf("line %ld:", number);
  for (int i = 0; i < kInputCount && i < static_cast<int>(wa.size()); ++i)
    std::printf(" %s=%s", kInputNames[i], decimal(wa[i]).c_str());
  std::printf("\n");
  bool bothOk = wa.size() > kInputCount && wb.size() > kInputCount && wa[kInputCount] == "ok" &&
                wb[kInputCount] == "ok";
  if (!bothOk) {
    std::printf("  first:  %s\n  second: %s\n", a.c_str() + 45, b.c_str() + 45);
    return;
  }
  for (int i = 0; i < kResultCount; ++i) {
    const std::string& va = wa[kInputCount + 1 + i];
    const std::string& vb = wb[kInputCount + 1 + i];
    if (va == vb) continue;
    std::printf("  step %d %s: %s (%s) against %s (%s)\n", i + 1, loop_cases::kFields[i].name,
                decimal(va).c_str(), va.c_str(), decimal(vb).c_str(), vb.c_str());
  }
}

int compare(const char* firstPath, const char* secondPath) {
  std::ifstream first(firstPath), second(secondPath);
  if (!first || !second) {
    std::fprintf(stderr, "cannot read %s or %s\n", firstPath, secondPath);
    return 2;
  }
  long number = 0, differences = 0;
  std::string a, b;
  for (;;) {
    bool moreA = static_cast<bool>(std::getline(first, a));
    bool moreB = static_cast<bool>(std::getline(second, b));
    if (!moreA || !moreB) {
      if (moreA != moreB) {
        std::printf("the outputs have different lengths\n");
        ++differences;
      }
      break;
    }
    ++number;
    if (a == b) continue;
    ++differences;
    if (differences <= 50) describe(number, a, b);
  }
  std::printf("%ld loops compared, %ld differ\n", number, differences);
  return differences == 0 ? 0 : 1;
}

}  // namespace
}  // namespace torvex

int main(int argc, char** argv) {
  torvex::useFullX87Precision();
  if (argc == 4 && std::strcmp(argv[1], "write") == 0)
    return torvex::write(std::atol(argv[2]), std::strtoull(argv[3], nullptr, 0));
  if (argc == 4 && std::strcmp(argv[1], "compare") == 0) return torvex::compare(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s write COUNT SEED | compare FIRST SECOND\n", argv[0]);
  return 2;
}
