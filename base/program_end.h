// The ways a run ends other than returning from the program flow. Each is
// thrown to the top level (runProgram), which writes what the ending writes,
// puts the terminal back and chooses the exit status.
#pragma once

#include <cstdint>
#include <string>

namespace torvex {

struct FailureLocation {
  std::uint16_t segment;
  std::uint16_t offset;
  bool operator==(const FailureLocation&) const = default;
};

struct RunTimeFailure {
  std::string message;
  FailureLocation location;
};

struct BreakRequest {};

struct NormalEnd {};

// A signal, a hang-up of the terminal or a broken pipe: the run ends as that
// signal would end it once the terminal is back in order.
struct SignalEnding {
  int signal;
};

// Standard output could not be written (a full disk, say).
struct OutputFailure {
  int error;
};

// A redirected standard input could not be read (a directory, say); not its
// end, which is a failure of the run.
struct InputFailure {
  int error;
};

// How a run ended, as the process is to end.
struct RunOutcome {
  int exitStatus;  // 0 normal end and break, 1 failure report
  int signal;      // non-zero: end as this signal would, once the terminal is back
  int outputError; // non-zero: standard output failed with this system error code
                   // (errno; on Windows, GetLastError's)
  int inputError;  // non-zero: standard input failed with this system error code
};

[[noreturn]] void failProgram(std::string message, FailureLocation location);
[[noreturn]] void breakProgram();
[[noreturn]] void endProgram();

}  // namespace torvex
