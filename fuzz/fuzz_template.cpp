// Arbitrary template text and values through a template statement on a
// headless console. Input: one control byte (bit 0: stream mode; bits 1-2:
// one to four values), a start row and column byte, 4 bytes per value, then
// the template text.
// Invariants: the cursor stays in the text area; a statement that does not
// fail ends its line; the only failure is "Illegal function call" at one of
// the two template locations; each value prints in the four field shapes of
// the templates exactly as the long-hand reference says.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/failure_locations.h"
#include "console/number_template.h"
#include "base/program_end.h"
#include "tests/exact_decimal_reference.h"

namespace {

using namespace torvex;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void checkCursor(const Console& console) {
  CursorPosition at = console.cursorPosition();
  require(at.row >= 1 && at.row <= kTextRows, "cursor row inside the text area");
  require(at.column >= 1 && at.column <= kColumns + 1, "cursor column 1 to 81");
}

void checkShapes(float value) {
  if (!std::isfinite(value)) return;
  static const DigitField kShapes[] = {{2, true, 3}, {3, true, 3}, {4, true, 3}, {5, true, 3}};
  reference::Decimal exact = reference::exactDecimal16(value);
  for (const DigitField& field : kShapes) {
    std::string printed = formatField(field, value);
    std::string expected = reference::fieldText(exact, field.before, true, field.decimals);
    if (printed != expected) {
      std::fprintf(stderr, "bits 0x%08X in %d.%d: \"%s\" expected \"%s\"\n", std::bit_cast<std::uint32_t>(value),
                   field.before, field.decimals, printed.c_str(), expected.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  bool stream = data[0] & 1;
  std::size_t count = 1 + ((data[0] >> 1) & 3);
  int row = 1 + data[1] % kTextRows;
  int column = 1 + data[2] % (kColumns + 1);
  data += 3;
  size -= 3;
  std::vector<float> values;
  for (std::size_t i = 0; i < count && size >= 4; ++i, data += 4, size -= 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    values.push_back(std::bit_cast<float>(bits));
  }
  if (values.empty()) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  for (float value : values) checkShapes(value);

  Screen screen;
  StringSink out;
  Console console(screen, out, stream ? Console::Mode::stream : Console::Mode::screen);
  console.setCursor(row, column);
  TemplateLine line(console);
  line.begin(text);
  try {
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
      line.printValue(values[i]);
      checkCursor(console);
    }
    line.printLastValue(values.back());
  } catch (const RunTimeFailure& failure) {
    require(failure.message == "Illegal function call", "failure message");
    require(failure.location == failureAt::kTemplateWithoutField || failure.location == failureAt::kTemplateFieldTooWide,
            "failure location");
    checkCursor(console);
    return 0;
  }
  checkCursor(console);
  if (stream) {
    require(out.text.size() >= 3 && out.text.ends_with("\r\n"), "stream line ended after a printed field");
    require(console.streamColumn() == 1, "stream column back to 1");
  } else {
    require(out.text.empty(), "screen mode writes nothing to standard output");
    require(console.cursorPosition().column == 1, "screen line ended");
  }
  return 0;
}
