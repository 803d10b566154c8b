// The extended values of log2, ln and exp2 as this build's arithmetic gives
// them, for the same fixed inputs on every platform: a build's output is
// compared with that of a native build with MPFR's correctly rounded
// functions (tools/test-web does so for the web build).
//
//   torvex_extended_values COUNT   COUNT random extended values through log2
//                                  and ln, values around 1, the powers of two
//                                  and hard cases too, and COUNT random ones
//                                  (and hard cases) through exp2
//
// A line: the function, the input and the result, each as the sum of two
// doubles, given by their bits (exact for every extended value whose low
// part is no subnormal double); the last line counts the values.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "loop/extended_arithmetic.h"
#include "numbers/bit_cast.h"

namespace torvex {
namespace {

std::uint64_t state = 12345;
std::uint64_t next() {
  state = state * 6364136223846793005u + 1442695040888963407u;
  return state;
}

// 2^exponent exactly, in steps that stay inside the double range.
Extended powerOfTwo(int exponent) {
  Extended result = 1;
  for (; exponent > 1000; exponent -= 1000) result = result * Extended(0x1p1000);
  for (; exponent < -1000; exponent += 1000) result = result * Extended(0x1p-1000);
  return result * Extended(std::ldexp(1.0, exponent));
}

// The extended value significand * 2^(exponent - 63), significand with its
// top bit set: every step exact.
Extended extendedValue(std::uint64_t significand, int exponent) {
  Extended value = Extended(static_cast<double>(significand >> 32)) * Extended(0x1p32) +
                   Extended(static_cast<double>(significand & 0xFFFF'FFFF));
  return value * powerOfTwo(exponent - 63);
}

// Inputs below the double range print as 0; each is printed for the reader
// only and comes from the same steps everywhere.
void print(const char* name, const Extended& x, const Extended& result) {
  double parts[4];
  parts[0] = static_cast<double>(x);
  parts[1] = static_cast<double>(x - Extended(parts[0]));
  parts[2] = static_cast<double>(result);
  parts[3] = static_cast<double>(result - Extended(parts[2]));
  std::printf("%s", name);
  for (double part : parts) std::printf(" %016" PRIx64, bit_cast<std::uint64_t>(part));
  std::printf("\n");
}

}  // namespace
}  // namespace torvex

int main(int argc, char** argv) {
  using namespace torvex;
  long count = argc == 2 ? std::atol(argv[1]) : 0;
  if (count <= 0) {
    std::fprintf(stderr, "usage: %s COUNT\n", argv[0]);
    return 2;
  }
  long values = 0;
  auto logarithms = [&values](const Extended& x) {
    print("log2", x, extendedLog2(x));
    print("ln", x, extendedLn(x));
    values += 2;
  };
  for (long i = 0; i < count; ++i) {
    std::uint64_t significand = next() | std::uint64_t{1} << 63;
    int exponent = static_cast<int>(next() >> 40) % 400 - 200;
    if (i % 4 == 0) exponent = static_cast<int>(next() >> 40) % 32000 - 16000;
    logarithms(extendedValue(significand, exponent));
  }
  // Around 1, where the logarithms are small, and the powers of two.
  for (std::uint64_t k = 0; k < 2000; ++k) {
    logarithms(extendedValue((std::uint64_t{1} << 63) + k * k * k, 0));
    logarithms(extendedValue(~std::uint64_t{0} - k * k * k, -1));
  }
  for (int e = -16382; e <= 16383; e += 97) logarithms(extendedValue(std::uint64_t{1} << 63, e));
  // Results within 2^-91 to 2^-100 of their size of a point half way between
  // two extended values (binary128_functions_test.cpp has them too): the
  // binary128 arithmetic computes some of them on its slow path.
  struct Hard {
    std::uint64_t significand;
    int exponent;
  };
  for (Hard x : {Hard{0x81be'b8fa'92bf'762c, -100}, Hard{0x9bfc'f34f'e00d'db24, 179},
                 Hard{0xb699'2226'2d6e'1b07, -142}, Hard{0x9fd1'351a'5c86'4424, 61},
                 Hard{0xd2b9'f7c4'f8f3'6eab, -61}, Hard{0x9c82'9c29'29f9'43ad, 186}})
    logarithms(extendedValue(x.significand, x.exponent));
  for (Hard y : {Hard{0xd21b'91dc'09c4'e8e2, -35}, Hard{0xb8aa'3aff'575b'faa8, -33},
                 Hard{0xb8aa'3b28'4718'97ff, -32}}) {
    print("exp2", extendedValue(y.significand, y.exponent),
          extendedExp2(extendedValue(y.significand, y.exponent)));
    ++values;
  }
  for (Hard y : {Hard{0xd21b'91dc'202e'4020, -36}, Hard{0xb8aa'3aff'9c9b'd0b8, -34}}) {
    Extended negative = Extended(0) - extendedValue(y.significand, y.exponent);
    print("exp2", negative, extendedExp2(negative));
    ++values;
  }
  // 2^y for y of 64 significant bits within the double range of results.
  for (long i = 0; i < count; ++i) {
    std::uint64_t significand = next() | std::uint64_t{1} << 63;
    int exponent = static_cast<int>(next() >> 40) % 74 - 64;  // |y| below 1024
    Extended y = extendedValue(significand, exponent);
    if (next() & 1) y = Extended(0) - y;
    print("exp2", y, extendedExp2(y));
    ++values;
  }
  std::printf("%ld values\n", values);
  return 0;
}
