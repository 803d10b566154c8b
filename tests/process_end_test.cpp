// How a run's outcome ends the process: the line on standard error and the
// status or signal, the standard streams' failures first.
#include "platform/protocol/process_end.h"

#include <gtest/gtest.h>

#include <string>

namespace torvex {
namespace {

std::string message(int error) { return "error " + std::to_string(error); }

TEST(ProcessEnd, StreamFailuresFirstThenTheSignalThenTheRunsStatus) {
  struct Case {
    RunOutcome outcome;  // exit status, signal, output error, input error
    const char* report;
    int signal;
    int exitStatus;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, "", 0, 0},
      {{1, 0, 0, 0}, "", 0, 1},
      {{0, 15, 0, 0}, "", 15, 0},
      {{0, 0, 0, 21}, "torvex: cannot read standard input: error 21\n", 0, 1},
      {{0, 0, 28, 0}, "torvex: cannot write standard output: error 28\n", 0, 1},
      {{0, 13, 32, 0}, "torvex: cannot write standard output: error 32\n", 0, 1},
      {{1, 1, 28, 21}, "torvex: cannot write standard output: error 28\n", 0, 1},
      {{0, 2, 0, 5}, "torvex: cannot read standard input: error 5\n", 0, 1},
  };
  for (const Case& c : cases) {
    const ProcessEnd end = processEnd(c.outcome, message);
    EXPECT_EQ(end.report, c.report) << c.report;
    EXPECT_EQ(end.signal, c.signal) << c.report;
    EXPECT_EQ(end.exitStatus, c.exitStatus) << c.report;
  }
}

}  // namespace
}  // namespace torvex
