// Keys from the page's terminal: the bytes xterm.js sends for each key,
// paste or reply decoded into PC keys. xterm.js sends every key's sequence
// as one input event, so bytes that could begin a longer sequence at the end
// of an event are taken as they stand at once: a lone Escape is the Esc key
// without a wait. Replies go to the hooks, never into the keys. The page's
// Ctrl-Break (its button, or the key where the browser gives it) comes as
// that key. Bytes are taken only when no decoded key is left and no more
// than the decoder has room for, so a paste of any length waits in the page.
#pragma once

#include <optional>

#include "console/keyboard.h"
#include "platform/protocol/key_decoder.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class PageKeyboard : public Keyboard {
 public:
  explicit PageKeyboard(WaitHooks& hooks) : hooks_(hooks) {}

  // Gives the browser its turn while no key is there.
  Key waitKey() override;
  bool keyWaiting() override;
  // Drops the keys decoded and the input events not taken yet.
  void discardKeys() override;
  // Gives the browser its turn for the length of the pause.
  void shortPause() override;

 private:
  void followReplyWindow();
  std::optional<Key> decoded();
  bool takeSome();

  WaitHooks& hooks_;
  KeyDecoder decoder_;
  std::optional<Key> ahead_;
};

}  // namespace torvex
