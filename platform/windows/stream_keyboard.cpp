#include "platform/windows/stream_keyboard.h"

#include "base/program_end.h"
#include "console/key_codes.h"
#include "platform/windows/waiting.h"

namespace torvex {

namespace {
constexpr DWORD kReadSize = 4096;

bool missing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }
}  // namespace

StreamKeyboard::StreamKeyboard(HANDLE input, WaitHooks& hooks)
    : input_(input), hooks_(hooks), pipe_(!missing(input) && GetFileType(input) == FILE_TYPE_PIPE),
      ended_(missing(input)) {}

// Whether a read would not block: a pipe holds bytes or has lost its writer;
// files and devices answer at once.
bool StreamKeyboard::readable() {
  if (!pipe_) return true;
  DWORD available = 0;
  if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

// Reads more bytes when all held ones are taken; `block` waits for them.
// Returns whether a byte is held. A read error throws InputFailure.
bool StreamKeyboard::fill(bool block) {
  if (next_ < held_.size()) return true;
  held_.clear();
  next_ = 0;
  while (!ended_) {
    hooks_.actOnSignals();
    if (!block && !readable()) return false;
    char bytes[kReadSize];
    DWORD n = 0;
    if (ReadFile(input_, bytes, sizeof bytes, &n, nullptr)) {
      if (n > 0) {
        held_.assign(bytes, n);
        return true;
      }
      ended_ = true;
      continue;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      ended_ = true;
    } else if (error != ERROR_OPERATION_ABORTED) {
      throw InputFailure{static_cast<int>(error)};
    }
  }
  return false;
}

// The next byte as a key; none for the line feed of a CR LF pair.
std::optional<Key> StreamKeyboard::takeByte() {
  auto byte = static_cast<std::uint8_t>(held_[next_++]);
  bool pairedLineFeed = byte == '\n' && afterCarriageReturn_;
  afterCarriageReturn_ = byte == '\r';
  if (pairedLineFeed) return std::nullopt;
  return Key::character(byte == '\n' ? code::kEnter : byte);
}

// The picture is brought up to date only when the wait would block.
Key StreamKeyboard::waitKey() {
  hooks_.actOnSignals();
  if (next_ >= held_.size() && !ended_) hooks_.beforeWait();
  while (fill(true)) {
    if (std::optional<Key> key = takeByte()) return *key;
  }
  return Key::endOfInput();
}

bool StreamKeyboard::keyWaiting() {
  while (fill(false)) {
    if (held_[next_] != '\n' || !afterCarriageReturn_) return true;
    takeByte();
  }
  return ended_;
}

void StreamKeyboard::discardKeys() {
  held_.clear();
  next_ = 0;
}

void StreamKeyboard::shortPause() { torvex::shortPause(hooks_); }

}  // namespace torvex
