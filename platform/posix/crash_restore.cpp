#include "platform/posix/crash_restore.h"

#include <errno.h>
#include <signal.h>

#include <algorithm>
#include <cstring>

#include "platform/posix/fd_sink.h"

namespace torvex::crash_restore {

namespace {

// How long the crash restore waits for a display that takes nothing before
// it gives up.
constexpr int kCrashGiveUpMs = 500;

int displayFd = -1;
char bytes[kMostBytes];
std::size_t length = 0;
int keyboardFd = -1;
termios settings{};
volatile sig_atomic_t armed = 0;

}  // namespace

bool setSettings(int fd, const termios& settings) {
  const int savedErrno = errno;
  int result;
  do {
    result = tcsetattr(fd, TCSANOW, &settings);
  } while (result != 0 && errno == EINTR);
  errno = savedErrno;
  return result == 0;
}

// A crash while the bytes change finds the handler disarmed.
void prepareDisplay(int fd, std::string_view restore) {
  // An unarmed call must stay unarmed, so the old state is put back, not 1.
  const sig_atomic_t wasArmed = armed;
  armed = 0;
  length = std::min(restore.size(), sizeof bytes);
  std::memcpy(bytes, restore.data(), length);
  displayFd = fd;
  armed = wasArmed;
}

void prepareSettings(int fd, const termios& saved) {
  settings = saved;
  keyboardFd = fd;
}

void arm() { armed = 1; }
void disarm() { armed = 0; }

void run() {
  if (!armed) return;
  armed = 0;
  if (keyboardFd >= 0) setSettings(keyboardFd, settings);
  if (displayFd >= 0) writeWithin(displayFd, std::string_view(bytes, length), kCrashGiveUpMs);
}

}  // namespace torvex::crash_restore
