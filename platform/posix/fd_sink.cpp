#include "platform/posix/fd_sink.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/program_end.h"
#include "platform/posix/signals.h"
#include "platform/posix/waiting.h"
#include "platform/protocol/utf8_piece.h"

namespace torvex {

namespace {

constexpr std::size_t kBufferSize = 16384;
// A terminal takes at least this much once poll calls it writable.
constexpr std::size_t kBoundedPiece = 256;
// A file takes whatever is written at once.
constexpr std::size_t kWholePiece = kBufferSize;
// A write blocked this long has the keyboard watched for a break; it looks
// every kBreakLookMs.
constexpr long long kBlockedMs = 1000;
constexpr int kBreakLookMs = 50;
// What a sink given up after a break still writes: what the device takes at
// once.
constexpr int kGivenUpMs = 100;

// The most that `fd` takes without blocking once poll calls it writable: a
// write beyond that would wait inside the kernel, where neither a stop nor a
// break can act. A pipe, a FIFO or a socket takes PIPE_BUF bytes, a
// terminal its bounded piece, a file all. The descriptor is shared with the
// shell, so it is not made non-blocking instead.
std::size_t writablePiece(int fd) {
  struct stat status {};
  if (fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))) return kWholePiece;
  if (isatty(fd)) return kBoundedPiece;
  return PIPE_BUF;
}

void throwIfEnding() {
  if (int signal = signals::ending()) throw SignalEnding{signal};
}

}  // namespace

FdSink::FdSink(int fd, Device device) : fd_(fd), device_(device), piece_(writablePiece(fd)) {}

void FdSink::write(std::string_view bytes) {
  throwIfEnding();
  held_.append(bytes);
  if (held_.size() >= kBufferSize) flush();
}

void FdSink::flush() {
  if (givenUp_) {
    flushWithin(kGivenUpMs);
    return;
  }
  auto actOnSignals = [this] {
    throwIfEnding();
    if (whileWaiting_) whileWaiting_();
  };
  long long blockedSince = monotonicMs();
  while (sent_ < held_.size()) {
    if (waitFor(fd_, POLLOUT, breakTyped_ ? kBreakLookMs : -1, actOnSignals) == 0) {
      if (monotonicMs() - blockedSince >= kBlockedMs && breakTyped_()) {
        // A terminal may read again and show the ending; a second break
        // while it still takes nothing gives it up too.
        givenUp_ = device_ == Device::stream || brokenOnce_;
        brokenOnce_ = true;
        discard();
        throw BreakRequest{};
      }
      continue;
    }
    if (sent_ >= held_.size()) break;  // discarded meanwhile
    const std::string_view rest = std::string_view(held_).substr(sent_);
    ssize_t n = ::write(fd_, rest.data(), wholeCharacterPiece(rest, piece_));
    if (n >= 0) {
      sent_ += static_cast<std::size_t>(n);
      blockedSince = monotonicMs();
      continue;
    }
    int error = errno;
    if (error == EINTR || error == EAGAIN) continue;
    discard();
    throwIfEnding();  // a signal behind the error (SIGXFSZ behind EFBIG)
    if (error == EPIPE) throw SignalEnding{SIGPIPE};
    if (device_ == Device::terminal && (error == EIO || error == ENXIO)) throw SignalEnding{SIGHUP};
    throw OutputFailure{error};
  }
  discard();
}

void FdSink::flushWithin(int timeoutMs) {
  writeWithin(fd_, std::string_view(held_).substr(std::min(sent_, held_.size())), timeoutMs);
  discard();
}

void FdSink::discard() {
  held_.clear();
  sent_ = 0;
}

bool writeWithin(int fd, std::string_view bytes, int timeoutMs) {
  while (!bytes.empty()) {
    pollfd out{fd, POLLOUT, 0};
    int ready = poll(&out, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(out.revents & POLLOUT)) return false;
    ssize_t n = ::write(fd, bytes.data(), wholeCharacterPiece(bytes, kBoundedPiece));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace torvex
