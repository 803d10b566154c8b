#include "platform/posix/terminal_keyboard.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/program_end.h"
#include "console/edit_keys.h"
#include "platform/posix/waiting.h"

namespace torvex {

namespace {
constexpr int kEscapeTimeoutMs = 25;
// The most keys decoded ahead of the line input (while replies are awaited
// at a stop, or while output is blocked); the rest wait in the terminal.
constexpr std::size_t kMostKeysAhead = KeyDecoder::kCapacity;

bool openOnlyForWriting(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) == O_WRONLY;
}
}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, WaitHooks& hooks)
    : fd_(fd), hooks_(hooks), writeOnly_(openOnlyForWriting(fd)) {}

// Whether replies are due is looked at as bytes come and before every wait,
// not for every key.
void TerminalKeyboard::followReplyWindow() { decoder_.expectReplies(hooks_.replyWaitMs() > 0); }

std::optional<Key> TerminalKeyboard::decoded() {
  if (!typedAhead_.empty()) {
    const Key key = typedAhead_.front();
    typedAhead_.pop_front();
    return key;
  }
  std::optional<Key> key = decoder_.next();
  passReplies();
  return key;
}

// The last reply (the primary device attributes) closes the window.
void TerminalKeyboard::passReplies() {
  bool passed = false;
  while (std::optional<std::string> reply = decoder_.takeReply()) {
    hooks_.takeReply(*reply);
    passed = true;
  }
  if (passed) followReplyWindow();
}

// Every key the decoder holds goes to the keys typed ahead, in order; the
// replies among them go to the hooks.
void TerminalKeyboard::decodeAhead() {
  followReplyWindow();
  while (typedAhead_.size() < kMostKeysAhead) {
    std::optional<Key> key = decoder_.next();
    if (!key) break;
    typedAhead_.push_back(*key);
  }
  passReplies();
}

// Bytes as read from the terminal: those typed before torvex took it, under
// settings that made a line feed of the carriage return, have the Enter
// back.
void TerminalKeyboard::feed(char* bytes, std::size_t size) {
  const std::size_t typedBefore = std::min(size, cookedBytes_);
  std::replace(bytes, bytes + typedBefore, '\n', '\r');
  cookedBytes_ -= typedBefore;
  decoder_.feed(std::string_view(bytes, size));
}

// Reads what the terminal holds, as much as the decoder has room for.
// Returns the bytes read, 0 at the terminal's end; -1 with errno otherwise.
ssize_t TerminalKeyboard::readAvailable() {
  cookedBytes_ += hooks_.takeTypedBefore();
  char bytes[KeyDecoder::kCapacity];
  ssize_t n = read(fd_, bytes, decoder_.room());
  if (n > 0) {
    feed(bytes, static_cast<std::size_t>(n));
    followReplyWindow();
  }
  return n;
}

// Feeds what the terminal sends within `timeoutMs` (-1: waits for it) to the
// decoder, as much as it has room for. Returns false when nothing came in
// that time.
bool TerminalKeyboard::readSome(int timeoutMs) {
  if (decoder_.room() == 0) {
    // Only a sequence longer than the decoder holds: taken as it stands.
    decoder_.timeOut();
    return true;
  }
  for (;;) {
    // Poll would wait for keys that a read then refuses; the read fails at once.
    short ready = writeOnly_ ? POLLIN : waitFor(fd_, POLLIN, timeoutMs, [this] { hooks_.actOnSignals(); });
    if (ready == 0) return false;
    if (decoder_.room() == 0) return true;  // filled while waiting (a break looked for)
    ssize_t n = (ready & POLLIN) ? readAvailable() : 0;
    if (n > 0) return true;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A terminal opened for writing only cannot be read at all.
    if (n < 0 && errno == EBADF) throw InputFailure{EBADF};
    throw SignalEnding{SIGHUP};
  }
}

// The picture is brought up to date only when the wait would block, so keys
// typed ahead are taken without a present each.
Key TerminalKeyboard::waitKey() {
  hooks_.actOnSignals();
  if (std::optional<Key> key = decoded()) return *key;
  hooks_.beforeWait();
  for (;;) {
    followReplyWindow();
    if (std::optional<Key> key = decoded()) return *key;
    if (!decoder_.incomplete()) {
      readSome(-1);
    } else if (!readSome(std::max(kEscapeTimeoutMs, hooks_.replyWaitMs())) &&
               hooks_.replyWaitMs() == 0) {
      followReplyWindow();
      decoder_.timeOut();
    }
  }
}

// Reads only when no key is decoded yet.
bool TerminalKeyboard::keyWaiting() {
  if (typedAhead_.empty()) {
    if (std::optional<Key> key = decoded()) typedAhead_.push_back(*key);
  }
  while (typedAhead_.empty() && readSome(0)) {
    if (std::optional<Key> key = decoded()) typedAhead_.push_back(*key);
  }
  return !typedAhead_.empty();
}

// Replies still due may be among the bytes waiting: they are read and taken
// first, so that neither they nor the rest of one cut in two become keys.
void TerminalKeyboard::discardKeys() {
  while (hooks_.replyWaitMs() > 0 && readSome(0)) {
    decodeAhead();
    typedAhead_.clear();
  }
  tcflush(fd_, TCIFLUSH);
  hooks_.takeTypedBefore();  // they are gone
  cookedBytes_ = 0;
  typedAhead_.clear();
  decoder_.clear();
  passReplies();
}

void TerminalKeyboard::shortPause() { torvex::shortPause(hooks_); }

// Signals are not acted on here: this wait is part of an ending or a stop.
// A terminal that goes away ends it.
void TerminalKeyboard::awaitReplies() {
  if (writeOnly_) return;
  for (;;) {
    decodeAhead();
    const int wait = hooks_.replyWaitMs();
    if (wait == 0 || typedAhead_.size() >= kMostKeysAhead || decoder_.room() == 0) return;
    if (waitFor(fd_, POLLIN, wait, [] {}) == 0) return;
    ssize_t n = readAvailable();
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
  }
}

bool TerminalKeyboard::breakWaiting() {
  if (writeOnly_) return false;
  for (;;) {
    decodeAhead();
    if (std::any_of(typedAhead_.begin(), typedAhead_.end(),
                    [](const Key& key) { return classifyKey(key) == EditKey::breakKey; }))
      return true;
    if (typedAhead_.size() >= kMostKeysAhead || decoder_.room() == 0) return false;
    pollfd in{fd_, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || !(in.revents & POLLIN)) return false;
    ssize_t n = readAvailable();
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return false;
  }
}

}  // namespace torvex
