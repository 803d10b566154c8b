// The floor the redirected batch is measured against: the same dialogue and
// results page, line for line, by the quickest plain means the standard
// library offers (lines read with fgets, numbers read with from_chars and
// printed with snprintf, the output gathered in one buffer and written with
// fwrite),
// the chain of the loop in long double with the C library's powl, logl and
// sqrtl. Its figures
// are what a program doing this job costs on this machine; torvex's are
// given as ratios to them, so that a loaded machine does not decide them.
//
// With --prompt: the first prompt only, then it waits for a line (the
// start-up floor on a terminal).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

char line[300];
char out[1 << 16];
std::size_t used = 0;

void flush() {
  std::fwrite(out, 1, used, stdout);
  used = 0;
}

void put(std::string_view text) {
  if (used + text.size() > sizeof out) flush();
  std::memcpy(out + used, text.data(), text.size());
  used += text.size();
}

// `value` right-aligned in `width` characters, three decimals.
void put(float value, int width) {
  char digits[64];
  int length = std::snprintf(digits, sizeof digits, "%*.3f", width, double(value));
  put(std::string_view(digits, std::size_t(length)));
}

bool readLine() {
  flush();
  if (!std::fgets(line, sizeof line, stdin)) return false;
  line[std::strcspn(line, "\r\n")] = 0;
  return true;
}

float ask(const char* prompt) {
  put(prompt);
  put("? ");
  if (!readLine()) std::exit(1);
  put(line);
  put("\r\n");
  float value = 0;
  std::from_chars(line, line + std::strlen(line), value);
  return value;
}

// A field of `width` characters, three decimals.
void field(const char* before, int width, float value, const char* after) {
  put(before);
  put(value, width);
  put(after);
  put("\r\n");
}

float stored(long double x) { return static_cast<float>(x); }

void pass() {
  const long double pi = 3.1415927f;
  put("\r\n");
  float F = 0;
  while (F < 1 || F > 300) F = ask("Enter frequency in MHz. ");
  float tenth = stored(982.0L / (F * 10.0L));
  field("A 1/10 wavelength loop diameter is ", 7, stored(tenth / pi), " feet");
  put("for the frequency that you entered.\r\n");
  float D = 0, radius = 0, area = 0, length = 0, percent = 101;
  while (!(D > 0) || percent > 100) {
    D = ask("Enter diameter of loop in feet. ");
    radius = stored(D / 2.0L);
    area = stored(powl(radius, 2) * pi);
    length = stored(2 * pi * radius);
    percent = stored(length * static_cast<long double>(F) * 100 / 982);
    if (!(D > 0) || percent > 100)
      put("Wow! Remember this is a 'small' loop program. Try a again. \r\n");
  }
  float d = 0;
  while (!(d > 0)) d = ask("Enter conductor diameter in inches. ");
  float Ra = -1;
  while (Ra < 0) {
    put("Enter resistance loss (other than conductor loss) in milliohms.\r\n");
    put("Normally enter nothing unless you want to see what happens\r\n");
    Ra = ask("when extra resistance is added. ");
  }
  float P = 0;
  while (!(P > 0)) P = ask("Enter transmitter power in watts. ");

  float extra = stored(Ra / 1000.0L);
  float rr = stored(powl(powl(F, 2) * area, 2) * 3.38E-8f);
  float lr = stored(sqrtl(F) * 9.96E-4f * length / d + extra);
  float eff = stored(rr / static_cast<long double>(rr + lr));
  float effPercent = stored(eff * 100.0L);
  float lossRatio = stored(100 / static_cast<long double>(effPercent));
  float lossDb = stored((0 - stored(logl(lossRatio) / logl(10))) * 10.0L);
  float shape = stored(96 / (d * pi) * length);
  float henries =
      stored((7.353f * static_cast<long double>(stored(logl(shape) / logl(10))) * 1.9E-8f +
              -1.21334E-7f) * length);
  float reactance = stored(2 * pi * F * henries * 1E6L);
  float farads = stored(1E-6L / (2 * pi * F * reactance));
  float q = stored(reactance / ((static_cast<long double>(rr) + lr) * 2));
  float hertz = stored(F / static_cast<long double>(q) * 1E6L);
  float volts = stored(sqrtl(P * static_cast<long double>(reactance) * q));

  put("\r\n");
  put("          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA\r\n");
  put("                            Ver. 2.7 by QX0QX\r\n\r\n");
  field("                         Frequency =   ", 7, F, " MHz");
  field("                     Loop Diameter =   ", 7, D, " feet");
  field("                Conductor Diameter =    ", 6, d, " inches");
  field("        Additional Resistance Loss = ", 9, Ra, " milliohms");
  field("                             Power =  ", 8, P, " watts");
  field("                  Conductor Length =   ", 7, length, " feet");
  put("                Loop Circumference =   ");
  put(percent, 7);
  field(" % wavelength, ", 7, stored(percent * 360.0L / 100), " degrees");
  field("                         Loop Area =   ", 7, area, " square feet");
  field("              Radiation Resistance = ", 9, stored(rr * 1000.0L), " milliohms");
  field("                   Loss Resistance = ", 9, stored(lr * 1000.0L), " milliohms");
  field("                        Efficiency =    ", 6, effPercent, " %");
  field("                              Loss =   ", 7, lossDb, " dB (relative to 100% efficiency)");
  field("                   Loop Inductance =    ", 6, stored(henries * 1E6L), " uH");
  field("           Distributed Capacitance =    ", 6, stored(0.82f * static_cast<long double>(length)),
        " pF");
  field("         Required Tuning Capacitor = ", 9, stored(farads * 1E12L), " pF");
  field("               Capacitor Potential = ", 9, volts, " volts");
  field("             Minimum Plate Spacing = ", 9, stored(stored(volts / 75000.0L) * 1000.0L),
        " mils (X 0.001 inches)");
  field("                    Quality Factor = ", 9, q, "");
  field("                         Bandwidth =  ", 8, stored(hertz / 1000.0L), " kHz");
  put("\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--prompt") == 0) {
    put("Enter frequency in MHz. ? ");
    return readLine() ? 0 : 1;
  }
  put("\r\n                              VER. 2.7\r\n");
  for (;;) {
    pass();
    put("                    Do you want to run the program again? ");
    if (!readLine()) return 1;
    put(line);
    put("\r\n");
    if (std::strcmp(line, "y") != 0 && std::strcmp(line, "Y") != 0) break;
  }
  put("                           73 & Thank You.\r\n");
  flush();
  return 0;
}
