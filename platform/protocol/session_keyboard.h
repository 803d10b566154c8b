// What every system's keyboard does around its key waits: signals acted on
// first, and the picture brought up to date only when the wait would block,
// so that keys typed ahead are taken without a present each. Each keyboard
// supplies the key at hand and the wait for the next.
#pragma once

#include <optional>

#include "console/keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class SessionKeyboard : public Keyboard {
 public:
  Key waitKey() final {
    hooks_.actOnSignals();
    if (std::optional<Key> key = keyAtHand()) return *key;
    hooks_.beforeWait();
    return nextKey();
  }
  void shortPause() final { hooks_.shortPause(); }

 protected:
  explicit SessionKeyboard(WaitHooks& hooks) : hooks_(hooks) {}
  // A key that needs no wait, if there is one.
  virtual std::optional<Key> keyAtHand() = 0;
  // Waits for the next key.
  virtual Key nextKey() = 0;

  WaitHooks& hooks_;
};

}  // namespace torvex
