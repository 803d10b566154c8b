#include "loop/x87_precision.h"

#include <gtest/gtest.h>

namespace torvex {
namespace {

#if defined(__i386__) || defined(__x86_64__)
unsigned short controlWord() {
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

void loadControlWord(unsigned short control) { __asm__ volatile("fldcw %0" : : "m"(control)); }

// Whatever precision the process started with (53 bits on some systems,
// 24 after a careless library), the full 64 bits afterwards; the rounding
// and the exception masks are left as they were.
TEST(X87Precision, SetsSixtyFourBitSignificandsFromAnyStart) {
  const unsigned short original = controlWord();
  struct Case {
    unsigned short precisionBits;
    const char* name;
  };
  for (const Case& start : {Case{0x0000, "24-bit"}, Case{0x0200, "53-bit"}, Case{0x0300, "64-bit"}}) {
    const unsigned short before = static_cast<unsigned short>((original & ~0x0300) | start.precisionBits);
    loadControlWord(before);
    useFullX87Precision();
    const unsigned short after = controlWord();
    EXPECT_EQ(after & 0x0300, 0x0300) << start.name;
    EXPECT_EQ(after & ~0x0300, before & ~0x0300) << start.name;
    // 1 + 2^-63 survives only with a 64-bit significand.
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-63L;
    EXPECT_NE(one + tiny, one) << start.name;
  }
  loadControlWord(original);
}
#endif

}  // namespace
}  // namespace torvex
