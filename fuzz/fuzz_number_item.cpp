// Arbitrary typed lines through the number item conversion.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "numbers/number_item.h"

namespace {

// Whether the line could hold a non-zero mantissa at all (hexadecimal digits
// count too).
bool mayHoldNonZero(std::string_view line) {
  return line.find_first_of("123456789&") != std::string_view::npos;
}

bool sameItem(const torvex::NumberItem& a, const torvex::NumberItem& b) {
  if (a.outcome != b.outcome) return false;
  return a.outcome != torvex::NumberItem::Outcome::value ||
         (std::signbit(a.value) == std::signbit(b.value) && a.value == b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) return 0;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  torvex::NumberItem item = torvex::convertNumberItem(line);
  if (item.outcome == torvex::NumberItem::Outcome::value) {
    if (!std::isfinite(item.value) || std::fabs(item.value) > FLT_MAX) std::abort();
    // Zero is always +0; and a line without a non-zero digit can only be 0.
    if (item.value == 0.0f && std::signbit(item.value)) std::abort();
    if (!mayHoldNonZero(line) && item.value != 0.0f) std::abort();
  }
  if (!sameItem(item, torvex::convertNumberItem(line))) std::abort();
  return 0;
}
