// The peak resident memory of a running process: Linux's VmHWM, for the
// benchmarks and the end-to-end tests alike. (A child that has ended is
// measured by wait4's ru_maxrss instead.)
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace torvex::testing {

// The process's peak resident memory so far, in KiB; -1 if unknown.
inline long peakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

}  // namespace torvex::testing
