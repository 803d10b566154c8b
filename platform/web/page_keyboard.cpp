#include "platform/web/page_keyboard.h"

#include <string_view>

#include "platform/web/page_bridge.h"

namespace torvex {

namespace {
constexpr int kShortPauseMs = 100;
}  // namespace

// While the terminal's replies are due, whatever has their shape is one.
void PageKeyboard::followReplyWindow() { decoder_.expectReplies(hooks_.replyWaitMs() > 0); }

std::optional<Key> PageKeyboard::decoded() {
  followReplyWindow();
  std::optional<Key> key;
  std::swap(key, ahead_);
  if (!key) key = decoder_.next();
  while (std::optional<std::string> reply = decoder_.takeReply()) hooks_.takeReply(*reply);
  return key;
}

// Feeds the decoder from the oldest input event, as much as it has room for.
// Returns false when the page holds no input.
bool PageKeyboard::takeSome() {
  if (decoder_.room() == 0) {
    // Only a sequence longer than the decoder holds: taken as it stands.
    decoder_.timeOut();
    return true;
  }
  char bytes[KeyDecoder::kCapacity];
  page::Taken taken = page::take(bytes, decoder_.room());
  switch (taken.kind) {
    case page::Taken::Kind::nothing:
      return false;
    case page::Taken::Kind::breakKey:
      ahead_ = Key::named(SpecialKey::ctrlBreak);
      return true;
    case page::Taken::Kind::bytes:
      followReplyWindow();
      decoder_.feed(std::string_view(bytes, taken.count));
      if (taken.eventEnded && decoder_.incomplete()) decoder_.timeOut();
      return true;
  }
  return false;
}

// The picture is brought up to date only when the wait would block, so keys
// typed ahead are taken without a present each.
Key PageKeyboard::waitKey() {
  hooks_.actOnSignals();
  if (std::optional<Key> key = decoded()) return *key;
  while (takeSome()) {
    if (std::optional<Key> key = decoded()) return *key;
  }
  hooks_.beforeWait();
  for (;;) {
    if (std::optional<Key> key = decoded()) return *key;
    if (!takeSome()) page::waitInput(-1);
  }
}

// Takes input only when no key is decoded yet.
bool PageKeyboard::keyWaiting() {
  if (!ahead_) ahead_ = decoded();
  while (!ahead_ && takeSome()) ahead_ = decoded();
  return ahead_.has_value();
}

void PageKeyboard::discardKeys() {
  page::discardInput();
  decoder_.clear();
  ahead_.reset();
}

void PageKeyboard::shortPause() {
  hooks_.beforeWait();
  long long until = page::nowMs() + kShortPauseMs;
  for (long long now = page::nowMs(); now < until; now = page::nowMs()) {
    page::waitInput(static_cast<int>(until - now));
    hooks_.actOnSignals();
  }
}

}  // namespace torvex
