// What a keyboard asks of the rest of the platform around its waits.
#pragma once

namespace torvex {

class WaitHooks {
 public:
  virtual ~WaitHooks() = default;
  // Everything written so far reaches the display and standard output.
  virtual void beforeWait() = 0;
  // Acts on the signals that came: throws SignalEnding for an ending one,
  // stops and continues, redraws after a resize.
  virtual void actOnSignals() = 0;
};

}  // namespace torvex
