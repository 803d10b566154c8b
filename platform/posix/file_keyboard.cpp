#include "platform/posix/file_keyboard.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "console/key_codes.h"
#include "base/program_end.h"
#include "platform/posix/waiting.h"

namespace torvex {

namespace {
constexpr std::size_t kReadSize = 4096;

// Poll never calls such a descriptor readable (the write end of a pipe, say);
// a read fails at once and says why.
bool openOnlyForWriting(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) == O_WRONLY;
}
}  // namespace

FileKeyboard::FileKeyboard(int fd, WaitHooks& hooks)
    : fd_(fd), hooks_(hooks), writeOnly_(openOnlyForWriting(fd)) {}

// Reads more bytes when all held ones are taken; `block` waits for them.
// Returns whether a byte is held. A read error throws InputFailure.
bool FileKeyboard::fill(bool block) {
  if (next_ < held_.size()) return true;
  held_.clear();
  next_ = 0;
  while (!ended_) {
    if (!writeOnly_) {
      short ready = waitFor(fd_, POLLIN, block ? -1 : 0, [this] { hooks_.actOnSignals(); });
      if (ready == 0) return false;
    }
    char bytes[kReadSize];
    ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n > 0) {
      held_.assign(bytes, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) {
      ended_ = true;
    } else if (errno != EINTR && errno != EAGAIN) {
      throw InputFailure{errno};
    }
  }
  return false;
}

// The next byte as a key; none for the line feed of a CR LF pair.
std::optional<Key> FileKeyboard::takeByte() {
  auto byte = static_cast<std::uint8_t>(held_[next_++]);
  bool pairedLineFeed = byte == '\n' && afterCarriageReturn_;
  afterCarriageReturn_ = byte == '\r';
  if (pairedLineFeed) return std::nullopt;
  return Key::character(byte == '\n' ? code::kEnter : byte);
}

// The picture is brought up to date only when the wait would block.
Key FileKeyboard::waitKey() {
  hooks_.actOnSignals();
  if (next_ >= held_.size() && !ended_) hooks_.beforeWait();
  while (fill(true)) {
    if (std::optional<Key> key = takeByte()) return *key;
  }
  return Key::endOfInput();
}

// A file always has a key waiting: its next byte, or its end. A pipe or a
// device answers as a file of the same bytes would, however late its writer
// sends them, so that the run never depends on the writer's timing; the wait
// for the byte, if any, is the next key wait's.
bool FileKeyboard::keyWaiting() { return true; }

void FileKeyboard::discardKeys() {
  held_.clear();
  next_ = 0;
}

void FileKeyboard::shortPause() { torvex::shortPause(hooks_); }

}  // namespace torvex
