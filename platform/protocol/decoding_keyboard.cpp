#include "platform/protocol/decoding_keyboard.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/edit_keys.h"

namespace torvex {

namespace {
// The most keys decoded ahead of the line input (while replies are awaited
// at a stop, or while output is blocked); the rest wait in the system.
constexpr std::size_t kMostKeysAhead = KeyDecoder::kCapacity;
}  // namespace

// What may be a reply, and how characters come, are looked at as bytes come
// and before every wait, not for every key.
void DecodingKeyboard::followReplyMode() {
  decoder_.setReplyMode(hooks_.replyMode());
  decoder_.setLatin1Input(hooks_.latin1Input());
}

std::optional<Key> DecodingKeyboard::decoded() {
  if (!typedAhead_.empty()) {
    const Key key = typedAhead_.front();
    typedAhead_.pop_front();
    return key;
  }
  return decodedWithReplies();
}

// The next key the decoder holds, each reply before it passed first, so
// that what the reply tells holds for the keys behind it.
std::optional<Key> DecodingKeyboard::decodedWithReplies() {
  std::optional<Key> key = decoder_.next(true);
  while (passReplies() && !key) key = decoder_.next(true);
  return key;
}

// The last reply (the primary device attributes) ends the wait for them.
bool DecodingKeyboard::passReplies() {
  bool passed = false;
  while (std::optional<std::string> reply = decoder_.takeReply()) {
    hooks_.takeReply(*reply);
    passed = true;
  }
  if (passed) followReplyMode();
  return passed;
}

// Every key the decoder holds goes to the keys typed ahead, in order, up to
// `most`; the replies among them go to the hooks.
void DecodingKeyboard::decodeAhead(std::size_t most) {
  followReplyMode();
  while (typedAhead_.size() < most) {
    std::optional<Key> key = decodedWithReplies();
    if (!key) break;
    typedAhead_.push_back(*key);
  }
  passReplies();
}

// Feeds what a read found to the decoder; returns whether it found input.
bool DecodingKeyboard::take(const Input& input, const char* bytes) {
  switch (input.kind) {
    case Input::Kind::nothing:
    case Input::Kind::gone:
    case Input::Kind::interrupted:
      return false;
    case Input::Kind::breakKey:
      typedAhead_.push_back(Key::named(SpecialKey::ctrlBreak));
      return true;
    case Input::Kind::bytes:
      decoder_.feed(std::string_view(bytes, input.count));
      followReplyMode();
      if (input.whole && decoder_.incomplete()) decoder_.timeOut();
      return true;
  }
  return false;
}

// Feeds what comes within `timeoutMs` (-1: waits for it) to the decoder, as
// much as it has room for. Returns false when nothing came in that time.
bool DecodingKeyboard::readSome(int timeoutMs) {
  if (decoder_.room() == 0) {
    // Only a sequence longer than the decoder holds: taken as it stands.
    decoder_.timeOut();
    return true;
  }
  char bytes[KeyDecoder::kCapacity];
  return take(read(bytes, timeoutMs), bytes);
}

std::optional<Key> DecodingKeyboard::keyAtHand() {
  if (std::optional<Key> key = decoded()) return key;
  while (readSome(0)) {
    if (std::optional<Key> key = decoded()) return key;
  }
  return std::nullopt;
}

Key DecodingKeyboard::nextKey() {
  for (;;) {
    followReplyMode();
    if (std::optional<Key> key = decoded()) return *key;
    switch (decoder_.waiting()) {
      case KeyDecoder::Wait::none: readSome(-1); break;
      case KeyDecoder::Wait::key:
      case KeyDecoder::Wait::escape:
        // An Escape while replies are due waits on as a reply's start.
        if (!readSome(kEscapeTimeoutMs)) decoder_.keyTimeOut();
        break;
      case KeyDecoder::Wait::reply:
        if (!readSome(kReplySilenceMs)) decoder_.timeOut();
        break;
    }
  }
}

bool DecodingKeyboard::keyWaiting() {
  if (typedAhead_.empty()) {
    if (std::optional<Key> key = decoded()) typedAhead_.push_back(*key);
  }
  while (typedAhead_.empty() && readSome(0)) {
    if (std::optional<Key> key = decoded()) typedAhead_.push_back(*key);
  }
  return !typedAhead_.empty();
}

// Replies still due may be among the input waiting: it is read and the
// replies taken first, so that neither they nor the rest of one cut in two
// become keys.
void DecodingKeyboard::discardKeys() {
  while ((hooks_.replyWaitMs() > 0 || replyBegun()) && readSome(0)) {
    decodeAhead(kMostKeysAhead);
    typedAhead_.clear();
  }
  dropInput();
  typedAhead_.clear();
  decoder_.clear();
  passReplies();
}

bool DecodingKeyboard::replyBegun() const {
  const KeyDecoder::Wait wait = decoder_.waiting();
  return wait == KeyDecoder::Wait::reply || wait == KeyDecoder::Wait::escape;
}

// Signals are not acted on here: this wait is part of an ending or a stop;
// one that comes ends a wait, and the hooks say how long more the await may
// last. Input that is gone ends it. A reply begun is read to its end
// whatever its length, the keys before it taken ahead however many, after
// the time for replies has run out too; it is dropped after
// kReplySilenceMs without a byte.
void DecodingKeyboard::awaitReplies() {
  char bytes[KeyDecoder::kCapacity];
  for (;;) {
    decodeAhead(kMostKeysAhead);
    const bool begun = replyBegun();
    if (begun) decodeAhead(typedAhead_.size() + KeyDecoder::kCapacity);
    const int wait = std::min(begun ? kReplySilenceMs : hooks_.replyWaitMs(), hooks_.awaitLeftMs());
    if (wait <= 0) return;
    if (!begun && (typedAhead_.size() >= kMostKeysAhead || decoder_.room() == 0)) return;
    const Input input = readQuietly(bytes, wait);
    if (input.kind == Input::Kind::gone) return;
    // Nothing within the wait: a reply cut short is dropped (an Escape
    // alone is the Esc key); otherwise the time for replies has run out,
    // which the next round finds.
    if (!take(input, bytes) && begun && input.kind == Input::Kind::nothing && wait == kReplySilenceMs)
      decoder_.timeOut();
  }
}

bool DecodingKeyboard::breakWaiting() {
  char bytes[KeyDecoder::kCapacity];
  for (;;) {
    decodeAhead(kMostKeysAhead);
    if (std::any_of(typedAhead_.begin(), typedAhead_.end(),
                    [](const Key& key) { return classifyKey(key) == EditKey::breakKey; }))
      return true;
    if (typedAhead_.size() >= kMostKeysAhead || decoder_.room() == 0) return false;
    if (!take(readQuietly(bytes, 0), bytes)) return false;
  }
}

}  // namespace torvex
