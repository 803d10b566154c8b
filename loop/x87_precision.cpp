#include "loop/x87_precision.h"

namespace torvex {

void useFullX87Precision() {
#if defined(__i386__) || defined(__x86_64__)
  // Bits 8 and 9 of the control word: 11 is the 64-bit significand.
  constexpr unsigned short kPrecisionControl = 0x0300;
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>(control | kPrecisionControl);
  __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

}  // namespace torvex
