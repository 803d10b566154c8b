#include "loop/binary128_functions.h"

#include <array>
#include <cstdint>

namespace torvex::binary128 {

namespace {

// A double-double: the value hi + lo, |lo| at most half an ulp of hi.
struct Pair {
  double hi;
  double lo;
};

Pair twoSum(double a, double b) {
  double s = a + b;
  double bPart = s - a;
  return {s, (a - (s - bPart)) + (b - bPart)};
}

Pair fastTwoSum(double a, double b) {  // |a| >= |b|
  double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (Dekker, with Veltkamp's split).
Pair twoProduct(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  double p = a * b;
  double t = kSplit * a;
  double aHi = t - (t - a), aLo = a - aHi;
  t = kSplit * b;
  double bHi = t - (t - b), bLo = b - bHi;
  return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

Pair add(Pair a, Pair b) {
  Pair s = twoSum(a.hi, b.hi);
  Pair t = twoSum(a.lo, b.lo);
  s = fastTwoSum(s.hi, s.lo + t.hi);
  return fastTwoSum(s.hi, s.lo + t.lo);
}

Pair multiply(Pair a, Pair b) {
  Pair p = twoProduct(a.hi, b.hi);
  return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Pair pairOf(Quad q) {
  double hi = static_cast<double>(q);
  return {hi, static_cast<double>(q - hi)};
}

// The reduction: m in [0.75, 1.5) is taken to m * r - 1 with r close to
// 1 / m, one of 192 values with 12 significant bits (1 itself around 1), and
// ln m = ln(m r) - ln r.
constexpr int kEntries = 192;
struct Table {
  std::array<double, kEntries> reciprocal;
  std::array<Pair, kEntries> minusLnReciprocal;
  Pair ln2;
  Pair log2e;
  std::array<Pair, 9> seriesCoefficient;  // (-1)^(k+1) / k, k = 1 to 8
  std::array<Pair, 65> power;              // 2^(j/64), j = -32 to 32
  std::array<Pair, 6> inverseFactorial;    // 1 / k!, k = 0 to 5
};

Table makeTable() {
  Table t;
  for (int i = 0; i < kEntries; ++i) {
    double centre = 0.75 + (i + 0.5) / 256;
    double r = static_cast<double>(static_cast<long>(4096 / centre + 0.5)) / 4096;
    if (i == 63 || i == 64) r = 1;  // m within 1/256 of 1: nothing to take away
    t.reciprocal[i] = r;
    t.minusLnReciprocal[i] = pairOf(-quadLn(r));
  }
  Quad ln2 = quadLn(2);
  t.ln2 = pairOf(ln2);
  t.log2e = pairOf(1 / ln2);
  for (int k = 1; k <= 8; ++k) {
    double hi = 1.0 / k;
    Pair product = twoProduct(hi, k);  // 1 - product is 1/k - hi times k
    Pair inverse = {hi, ((1 - product.hi) - product.lo) / k};
    if (k % 2 == 0) inverse = {-inverse.hi, -inverse.lo};
    t.seriesCoefficient[k] = inverse;
  }
  for (int j = -32; j <= 32; ++j) t.power[j + 32] = pairOf(quadExp2(Quad(j) / 64));
  Quad factorial = 1;
  for (int k = 0; k <= 5; ++k) {
    if (k > 0) factorial *= k;
    t.inverseFactorial[k] = pairOf(1 / factorial);
  }
  return t;
}

const Table& table() {
  static const Table t = makeTable();
  return t;
}

// ln(1 + z) for |z| <= 2^-8: the series to z^14, the terms from z^9 on
// in double precision.
Pair lnOnePlus(Pair z) {
  const Table& t = table();
  double tail = -1.0 / 14;
  for (int k = 13; k >= 9; --k) tail = (k % 2 ? 1.0 : -1.0) / k + z.hi * tail;
  Pair sum = {tail, 0};
  for (int k = 8; k >= 1; --k) sum = add(t.seriesCoefficient[k], multiply(z, sum));
  return multiply(z, sum);
}

// x = 2^exponent * m, m in [0.75, 1.5), and ln m as a pair.
struct Reduced {
  int exponent;
  Pair lnM;
};

Reduced reduce(QuadBits bits) {
  int exponent = static_cast<int>(bits.high >> 48 & 0x7FFF) - 16383;
  std::uint64_t significand = std::uint64_t{1} << 63 |
                              (bits.high & 0xFFFF'FFFF'FFFF) << 15 | bits.low >> 49;
  double scale = 0x1p-63;
  if (significand >= std::uint64_t{3} << 62) {  // m >= 1.5: halve it
    scale = 0x1p-64;
    ++exponent;
  }
  double mHi = static_cast<double>(significand >> 11) * 0x1p11 * scale;  // exact
  double mLo = static_cast<double>(significand & 0x7FF) * scale;         // exact
  const Table& t = table();
  int i = static_cast<int>((mHi - 0.75) * 256);
  double r = t.reciprocal[i];
  Pair product = twoProduct(mHi, r);  // m r = product + mLo r, exactly
  Pair low = twoSum(product.lo, mLo * r);
  Pair z = twoSum(product.hi - 1, low.hi);
  z = fastTwoSum(z.hi, z.lo + low.lo);
  return {exponent, add(t.minusLnReciprocal[i], lnOnePlus(z))};
}

// The pair's value rounded to 64 bits, or `fallback` of x when the pair
// lies within 2^-90 of its size of a point half way between extended values.
Quad rounded(Pair value, Quad x, Quad (*fallback)(Quad)) {
  Quad q = static_cast<Quad>(value.hi) + static_cast<Quad>(value.lo);
  if (q == 0) return 0;
  std::uint64_t dropped = bitsOf(q).low & kDroppedMask;
  std::uint64_t distance = dropped > kHalfWay ? dropped - kHalfWay : kHalfWay - dropped;
  if (distance <= (std::uint64_t{1} << 22)) return roundToExtended(fallback(x), 0);
  return roundToExtended(q, 0);
}

// x - 1 when x lies within 2^-44 of 1 (exactly: a double), else 1.
double nearOne(QuadBits bits) {
  unsigned field = bits.high >> 48 & 0x7FFF;
  std::uint64_t fraction = (bits.high & 0xFFFF'FFFF'FFFF) << 15 | bits.low >> 49;  // 63 bits
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;
  if (field == 16383 && fraction < kLimit / 2) return static_cast<double>(fraction) * 0x1p-63;
  std::uint64_t below = (std::uint64_t{1} << 63) - fraction;  // (1 - x) 2^64
  if (field == 16382 && below <= kLimit) return -static_cast<double>(below) * 0x1p-64;
  return 1;
}

// ln(1 + z) for |z| < 2^-44, z a multiple of 2^-64: z - z^2/2 is exact in
// binary128, and what follows, z^3/3 - z^4/4 + ..., is smaller than its
// distance to any point half way between extended values other than itself.
// When z - z^2/2 is such a point, the sign of z^3 decides.
Quad lnNearOne(double z) {
  Pair square = twoProduct(z, z);
  Quad head = static_cast<Quad>(z) -
              (static_cast<Quad>(square.hi / 2) + static_cast<Quad>(square.lo / 2));
  int side = halfWay(head) ? (z > 0) - (z < 0) : 0;
  return roundToExtended(head, side);
}

bool ordinary(QuadBits bits) {
  unsigned field = bits.high >> 48 & 0x7FFF;
  return field != 0 && field != 0x7FFF && !(bits.high >> 63);
}

// e^t for |t| <= ln 2 / 128: the series to t^10, the terms from t^6 on in
// double precision.
Pair expSmall(Pair t) {
  double tail = 1.0 / 3628800;  // 1/10!
  for (int k = 9; k >= 6; --k) {
    double inverseFactorial = 1;
    for (int i = 2; i <= k; ++i) inverseFactorial /= i;
    tail = inverseFactorial + t.hi * tail;
  }
  Pair sum = {tail, 0};
  for (int k = 5; k >= 0; --k) sum = add(table().inverseFactorial[k], multiply(t, sum));
  return sum;
}

// 2^n q for an integer n that keeps the result normal.
Quad scaled(Quad q, int n) {
  QuadBits bits = bitsOf(q);
  bits.high += static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) << 48;
  return quadOf(bits);
}

}  // namespace

Quad extendedExp2Of(Quad y) {
  // y = n + j/64 + g with n and j integers, |j| <= 32, |g| <= 1/128; all of
  // it exact, y having 64 significant bits.
  if (!(y > -16000 && y < 16000)) return roundToExtended(quadExp2(y), 0);
  Quad nearestInteger = y < 0 ? -static_cast<Quad>(static_cast<long>(0.5 - y))
                              : static_cast<Quad>(static_cast<long>(y + 0.5));
  int n = static_cast<int>(nearestInteger);
  Pair f = pairOf(y - nearestInteger);  // exact: at most 64 bits, |f| <= 1/2
  if (f.hi == 0 && f.lo == 0) return scaled(1, n);
  double sixtyFourths = f.hi * 64;
  int j = static_cast<int>(sixtyFourths < 0 ? sixtyFourths - 0.5 : sixtyFourths + 0.5);
  Pair g = twoSum(f.hi - j / 64.0, f.lo);
  const Table& t = table();
  Pair power = multiply(t.power[j + 32], expSmall(multiply(g, t.ln2)));
  Quad q = static_cast<Quad>(power.hi) + static_cast<Quad>(power.lo);  // in [2^-1/2, 2^1/2]
  std::uint64_t dropped = bitsOf(q).low & kDroppedMask;
  std::uint64_t distance = dropped > kHalfWay ? dropped - kHalfWay : kHalfWay - dropped;
  if (distance <= (std::uint64_t{1} << 22)) return roundToExtended(quadExp2(y), 0);
  return scaled(roundToExtended(q, 0), n);
}

Quad extendedLog2Of(Quad x) {
  QuadBits bits = bitsOf(x);
  if (!ordinary(bits)) return roundToExtended(quadLog2(x), 0);
  Reduced m = reduce(bits);
  Pair log2 = add({static_cast<double>(m.exponent), 0}, multiply(m.lnM, table().log2e));
  return rounded(log2, x, quadLog2);
}

Quad extendedLnOf(Quad x) {
  QuadBits bits = bitsOf(x);
  if (!ordinary(bits)) return roundToExtended(quadLn(x), 0);
  if (double z = nearOne(bits); z != 1) return lnNearOne(z);
  Reduced m = reduce(bits);
  const Pair& ln2 = table().ln2;
  Pair exponentPart = twoProduct(m.exponent, ln2.hi);
  exponentPart = fastTwoSum(exponentPart.hi, exponentPart.lo + m.exponent * ln2.lo);
  return rounded(add(exponentPart, m.lnM), x, quadLn);
}

}  // namespace torvex::binary128
