// Every finite Single through "###.###", and every 43rd bit pattern through
// "##.###", "####.###" and "#####.###", compared with the long-hand
// reference; the decimal form of every value is compared too. Uses all
// cores. Prints the first mismatches in full, their count and the time
// taken; exits with 1 on any mismatch.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "numbers/decimal_form.h"
#include "numbers/field_format.h"
#include "tests/exact_decimal_reference.h"

namespace {

using namespace torvex;

// `text` only labels a mismatch while `field` drives the formatting. Nothing derives one from the
// other, so a new entry must keep both in step.
struct Shape {
  const char* text;
  DigitField field;
};
constexpr Shape kEveryValue{"###.###", {3, true, 3}};
constexpr Shape kSampled[] = {
    {"##.###", {2, true, 3}},
    {"####.###", {4, true, 3}},
    {"#####.###", {5, true, 3}},
};
// 43 is odd, so successive multiples run through all low-bit patterns instead of fixing some of
// them, as a power of two would.
constexpr std::uint32_t kSampleStride = 43;

constexpr std::uint64_t kPatterns = std::uint64_t(1) << 32;
// Divides kPatterns evenly into 4096 chunks, so the last one ends exactly at 2^32.
constexpr std::uint64_t kChunk = std::uint64_t(1) << 20;
constexpr std::size_t kShownMismatches = 40;

struct Tally {
  std::atomic<std::uint64_t> nextChunk{0};
  std::atomic<std::uint64_t> fieldsChecked{0};
  std::atomic<std::uint64_t> sampledChecked{0};
  std::atomic<std::uint64_t> mismatches{0};
  // Guards `shown` while workers run; main reads it without the lock once they are joined.
  std::mutex shownLock;
  std::vector<std::string> shown;

  void mismatch(std::string description) {
    // fetch_add returns the count before this call, so exactly 40 callers get past here. Later
    // mismatches are still counted but never take the lock.
    if (mismatches.fetch_add(1) >= kShownMismatches) return;
    std::lock_guard<std::mutex> hold(shownLock);
    shown.push_back(std::move(description));
  }
};

std::string describe(const char* what, std::uint32_t bits, const std::string& printed, const std::string& expected) {
  char head[96];
  // Nine significant digits identify any float, and the hex bits allow the case to be rebuilt
  // exactly.
  std::snprintf(head, sizeof head, "%-10s bits 0x%08X (%.9g): ", what, bits, double(std::bit_cast<float>(bits)));
  return head + ("got \"" + printed + "\", expected \"" + expected + "\"");
}

// The reference is always told that the field has a point, so this suits only shapes with hasPoint
// set.
void checkField(Tally& tally, const Shape& shape, std::uint32_t bits, float value, const reference::Decimal& exact) {
  std::string printed = formatField(shape.field, value);
  std::string expected = reference::fieldText(exact, shape.field.before, true, shape.field.decimals);
  if (printed != expected) tally.mismatch(describe(shape.text, bits, printed, expected));
}

void checkDecimalForm(Tally& tally, std::uint32_t bits, float value, const reference::Decimal& exact) {
  DecimalForm form = decimalForm(value);
  if (form.negative == exact.negative && form.digits.view() == exact.digits && form.point == exact.point) return;
  // Digits "125" with point 2 come out as "0.125E2", that is 12.5.
  auto text = [](bool negative, std::string_view digits, int point) {
    return (negative ? "-0." : "0.") + std::string(digits) + "E" + std::to_string(point);
  };
  tally.mismatch(describe("decimal", bits, text(form.negative, form.digits.view(), form.point),
                          text(exact.negative, exact.digits, exact.point)));
}

void checkChunks(Tally& tally) {
  std::uint64_t fields = 0, sampled = 0;
  for (;;) {
    // Each chunk number goes to one worker only. Chunk 4096 starts at 2^32, so a worker that draws
    // it or a higher one stops.
    std::uint64_t chunk = tally.nextChunk.fetch_add(1);
    if (chunk * kChunk >= kPatterns) break;
    // The counter is 64 bits wide because the last chunk's end, 2^32, would wrap to 0 in 32 bits.
    for (std::uint64_t pattern = chunk * kChunk; pattern < (chunk + 1) * kChunk; ++pattern) {
      auto bits = static_cast<std::uint32_t>(pattern);
      if (((bits >> 23) & 0xFF) == 0xFF) continue;  // infinities and NaNs
      float value = std::bit_cast<float>(bits);
      // Computed once and shared by all the checks of this value.
      reference::Decimal exact = reference::exactDecimal16(value);
      checkDecimalForm(tally, bits, value, exact);
      checkField(tally, kEveryValue, bits, value, exact);
      ++fields;
      if (bits % kSampleStride != 0) continue;
      for (const Shape& shape : kSampled) checkField(tally, shape, bits, value, exact);
      ++sampled;
    }
  }
  // Counted locally and added once, so the workers don't contend for these atomics on every value.
  tally.fieldsChecked += fields;
  tally.sampledChecked += sampled;
}

}  // namespace

int main() {
  auto start = std::chrono::steady_clock::now();
  // hardware_concurrency may return 0 when the count is unknown.
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  Tally tally;
  std::vector<std::thread> workers;
  // std::thread copies its arguments, and a Tally, holding atomics and a mutex, cannot be copied.
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(checkChunks, std::ref(tally));
  for (std::thread& worker : workers) worker.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Lines appear in the order the threads stored them, not by bit pattern.
  for (const std::string& line : tally.shown) std::printf("MISMATCH %s\n", line.c_str());
  std::uint64_t mismatches = tally.mismatches.load();
  std::printf("%llu finite values: decimal form and \"###.###\"\n",
              static_cast<unsigned long long>(tally.fieldsChecked.load()));
  std::printf("%llu values (one bit pattern in %u): \"##.###\", \"####.###\", \"#####.###\"\n",
              static_cast<unsigned long long>(tally.sampledChecked.load()), kSampleStride);
  std::printf("%llu mismatches; %.1f s on %u threads\n", static_cast<unsigned long long>(mismatches), seconds,
              threads);
  return mismatches == 0 ? 0 : 1;
}
