#include "platform/protocol/run_session.h"

#include <utility>

namespace torvex {

void RunSession::redrawIfPending() {
  while (std::exchange(redrawPending_, false)) redrawAll();
}

RunOutcome RunSession::finish(RunOutcome outcome) {
  if (outcome.signal == 0) {
    try {
      presentLast();
      flushOutput();
      redrawIfPending();
    } catch (const SignalEnding& ending) {
      outcome.signal = ending.signal;
    } catch (const OutputFailure& failure) {
      if (outcome.outputError == 0) outcome.outputError = failure.error;
    } catch (const BreakRequest&) {
      // A break typed while the last output was blocked: it is given up.
    }
  }
  flushWithin();
  giveBack();
  return outcome;
}

}  // namespace torvex
