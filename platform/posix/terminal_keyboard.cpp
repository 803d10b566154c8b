#include "platform/posix/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "base/program_end.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/waiting.h"

namespace torvex {

TerminalKeyboard::TerminalKeyboard(int fd, WaitHooks& hooks)
    : DecodingKeyboard(hooks), fd_(fd), writeOnly_(openOnlyForWriting(fd)) {}

// The poll bits of the terminal within `timeoutMs`. Poll would wait for keys
// that a read then refuses: a terminal opened for writing only is read at
// once, and the read fails. The quiet look for a break (no time) leaves the
// signals' wake-up alone, for the wait it is part of; a quiet wait ends at
// a signal (kInterrupted).
short TerminalKeyboard::poll(int timeoutMs, bool quietly) {
  if (writeOnly_) return POLLIN;
  if (quietly && timeoutMs == 0) {
    pollfd in{fd_, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0 ? in.revents : 0;
  }
  if (quietly) return waitUnlessSignalled(fd_, POLLIN, timeoutMs);
  return waitFor(fd_, POLLIN, timeoutMs, [this] { hooks_.actOnSignals(); });
}

// Bytes typed before torvex took the terminal, under settings that made a
// line feed of the carriage return, have the Enter back.
DecodingKeyboard::Input TerminalKeyboard::readFrom(char* buffer, int timeoutMs, bool quietly) {
  for (;;) {
    const short ready = poll(timeoutMs, quietly);
    if (ready == 0) return {};
    if (ready == kInterrupted) return {Input::Kind::interrupted};
    if (room() == 0) return {Input::Kind::bytes, 0};  // filled while waiting (a break looked for)
    ssize_t n = 0;
    if (ready & POLLIN) {
      cookedBytes_ += hooks_.takeTypedBefore();
      n = ::read(fd_, buffer, room());
    }
    if (n > 0) {
      const std::size_t count = static_cast<std::size_t>(n);
      const std::size_t typedBefore = std::min(count, cookedBytes_);
      std::replace(buffer, buffer + typedBefore, '\n', '\r');
      cookedBytes_ -= typedBefore;
      return {Input::Kind::bytes, count};
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (quietly) return {Input::Kind::gone};
    // A terminal opened for writing only cannot be read at all.
    if (n < 0 && errno == EBADF) throw InputFailure{EBADF};
    throw SignalEnding{SIGHUP};
  }
}

void TerminalKeyboard::dropInput() {
  tcflush(fd_, TCIFLUSH);
  hooks_.takeTypedBefore();  // they are gone
  cookedBytes_ = 0;
}

}  // namespace torvex
