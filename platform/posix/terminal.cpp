/*
 * Switches the keyboard terminal to raw mode and back, and keeps a crash's restoring bytes and
 * settings prepared ahead of time. The constructor hands over the display bytes and enterRawMode
 * the settings it found; each later prepareCrashRestore hands over the display bytes anew from the
 * current modes and crashPicture_. Keyboard settings go through keyboardFd_ and picture bytes
 * through displayFd_; either may be -1, and its half is then skipped.
 */
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include <utility>

#include "platform/posix/crash_restore.h"
#include "platform/posix/fd_sink.h"

namespace torvex {

TerminalSize terminalSize(int fd) {
  winsize size{};
  // A size with either side zero is refused whole: 0 rows by 80 columns gives the fallback for
  // both.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return kFallbackSize;
  return {size.ws_row, size.ws_col};
}

namespace {

// Only a virtual console of Linux answers the keyboard type request.
bool linuxConsoleOn(int fd) {
#ifdef KDGKBTYPE
  char type = 0;
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
#else
  (void)fd;
  return false;
#endif
}

bool readable(int fd) {
  int flags = fcntl(fd, F_GETFL);
  // The access mode is a value within a mask, not a flag of its own, so it is masked out before it
  // is compared.
  return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

bool sameDevice(int a, int b) {
  // st_rdev is the number of the device itself; st_dev would only name the file system that holds
  // its node.
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

Terminal::Terminal(int keyboardFd, int displayFd)
    : keyboardFd_(keyboardFd),
      displayFd_(displayFd),
      modes_(linuxConsoleOn(displayFd) ? sequence::Dialect::linuxConsole : sequence::Dialect::xterm) {
  prepareCrashRestore();
}

namespace {

// A terminal that is not the controlling one, or one without a foreground
// group, has nobody else to give way to: it counts as ours.
bool ourGroupHas(int fd) {
  if (fd < 0) return true;
  pid_t group = tcgetpgrp(fd);
  // tcgetpgrp's -1 on failure falls under `group <= 0`.
  return group <= 0 || group == getpgrp();
}

}  // namespace

bool Terminal::inForeground() const { return ourGroupHas(keyboardFd_) && ourGroupHas(displayFd_); }

void Terminal::prepareCrashRestore() {
  crash_restore::prepareDisplay(displayFd_, modes_.crashRestore(crashPicture_));
}

void Terminal::prepareCrashRestore(LastPicture last) {
  crashPicture_ = std::move(last);
  prepareCrashRestore();
}

bool Terminal::answersReachKeyboard() const {
  return keyboardFd_ >= 0 && displayFd_ >= 0 && !modes_.linuxConsole() && readable(keyboardFd_) &&
         sameDevice(keyboardFd_, displayFd_);
}

void Terminal::enterRawMode() {
  crash_restore::arm();
  if (keyboardFd_ < 0) return;
  termios settings{};
  if (tcgetattr(keyboardFd_, &settings) != 0) return;
  // Raw mode is entered again after a stop; keeping the first settings means that later ones,
  // perhaps raw already, never replace what restore puts back.
  if (!savedValid_) {
    saved_ = settings;
    savedValid_ = true;
    crash_restore::prepareSettings(keyboardFd_, saved_);
  }
  // Bytes already waiting were typed under the settings found.
  const bool enterWasLineFeed = (settings.c_iflag & ICRNL) && !(settings.c_iflag & IGNCR);
  // ICRNL and IGNCR are cleared only after enterWasLineFeed has looked at them. IGNCR matters
  // there because it drops a carriage return before ICRNL could turn it into a line feed.
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  // A read returns as soon as one byte is there, with no timer.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  crash_restore::setSettings(keyboardFd_, settings);
  raw_ = true;
  int waiting = 0;
  if (enterWasLineFeed && ioctl(keyboardFd_, FIONREAD, &waiting) == 0 && waiting > 0)
    typedBefore_ += static_cast<std::size_t>(waiting);
}

void Terminal::restore(const LastPicture& last, int giveUpMs) {
  crash_restore::disarm();
  // raw_ keeps a second restore from setting the keyboard again; the display bytes are written
  // each time.
  if (raw_ && savedValid_) crash_restore::setSettings(keyboardFd_, saved_);
  raw_ = false;
  if (displayFd_ >= 0) writeWithin(displayFd_, modes_.restore(last), giveUpMs);
}

}  // namespace torvex
