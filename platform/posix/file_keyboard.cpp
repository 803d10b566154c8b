/*
 * Waits for redirected input, with the session's signal hooks run during the wait, then passes on
 * one block per call.
 */
#include "platform/posix/file_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "base/program_end.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/waiting.h"

namespace torvex {

namespace {
constexpr std::size_t kReadSize = 4096;
}  // namespace

FileKeyboard::FileKeyboard(int fd, WaitHooks& hooks)
    : RedirectedKeyboard(hooks), fd_(fd), writeOnly_(openOnlyForWriting(fd)) {}

// An interrupted or empty read leaves `bytes` empty: the caller reads again.
bool FileKeyboard::read(std::string& bytes) {
  // On a write-only descriptor POLLIN might never come; without the wait, read fails at once and
  // InputFailure is thrown.
  if (!writeOnly_) waitFor(fd_, POLLIN, -1, [this] { hooks_.actOnSignals(); });
  char buffer[kReadSize];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // Zero bytes means end of input.
  if (n == 0) return false;
  if (errno == EINTR || errno == EAGAIN) return true;
  throw InputFailure{errno};
}

}  // namespace torvex
