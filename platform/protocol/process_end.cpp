/*
 * Turns a run's outcome into its end by early returns: an error sets signal to 0, so status 1
 * holds even after a signal.
 */
#include "platform/protocol/process_end.h"

namespace torvex {

ProcessEnd processEnd(const RunOutcome& outcome, std::string (*systemMessage)(int error)) {
  if (outcome.outputError != 0)
    return {"torvex: cannot write standard output: " + systemMessage(outcome.outputError) + "\n", 0, 1};
  if (outcome.inputError != 0)
    return {"torvex: cannot read standard input: " + systemMessage(outcome.inputError) + "\n", 0, 1};
  return {"", outcome.signal, outcome.exitStatus};
}

}  // namespace torvex
