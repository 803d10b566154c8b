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
#include "platform/posix/waiting.h"

namespace torvex {

namespace {
constexpr int kEscapeTimeoutMs = 25;

bool openOnlyForWriting(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) == O_WRONLY;
}
}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, WaitHooks& hooks)
    : fd_(fd), hooks_(hooks), writeOnly_(openOnlyForWriting(fd)) {}

std::optional<Key> TerminalKeyboard::decoded() {
  std::optional<Key> key;
  std::swap(key, ahead_);
  if (!key) key = decoder_.next();
  passReplies();
  return key;
}

void TerminalKeyboard::passReplies() {
  while (std::optional<std::string> reply = decoder_.takeReply()) hooks_.takeReply(*reply);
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
    char bytes[KeyDecoder::kCapacity];
    ssize_t n = (ready & POLLIN) ? read(fd_, bytes, decoder_.room()) : 0;
    if (n > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      return true;
    }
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
    if (std::optional<Key> key = decoded()) return *key;
    if (!decoder_.incomplete()) {
      readSome(-1);
    } else if (!readSome(std::max(kEscapeTimeoutMs, hooks_.replyWaitMs())) &&
               hooks_.replyWaitMs() == 0) {
      decoder_.timeOut();
    }
  }
}

// Reads only when no key is decoded yet.
bool TerminalKeyboard::keyWaiting() {
  if (!ahead_) ahead_ = decoded();
  while (!ahead_ && readSome(0)) ahead_ = decoded();
  return ahead_.has_value();
}

void TerminalKeyboard::discardKeys() {
  tcflush(fd_, TCIFLUSH);
  decoder_.clear();
  ahead_.reset();
}

void TerminalKeyboard::shortPause() { torvex::shortPause(hooks_); }

}  // namespace torvex
