#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/crash_restore.h"
#include "platform/fd_output.h"

namespace torvex {

namespace {
constexpr int kRestoreTimeoutMs = 1000;
// For a crash, prepared at start: the cursor is saved around the reset of the
// scroll region, which moves it home.
constexpr std::string_view kCrashRestore = "\x1b" "7\x1b[r\x1b" "8\x1b[?7h\x1b[0 q\x1b[?25h\x1b[0m";
}  // namespace

Terminal::Terminal(int keyboardFd, int displayFd) : keyboardFd_(keyboardFd), displayFd_(displayFd) {
  crash_restore::prepareDisplay(displayFd, kCrashRestore);
}

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {25, 80};
  return {size.ws_row, size.ws_col};
}

void Terminal::enterRawMode() {
  crash_restore::arm();
  if (keyboardFd_ < 0) return;
  termios settings{};
  if (tcgetattr(keyboardFd_, &settings) != 0) return;
  if (!savedValid_) {
    saved_ = settings;
    savedValid_ = true;
    crash_restore::prepareSettings(keyboardFd_, saved_);
  }
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  tcsetattr(keyboardFd_, TCSANOW, &settings);
  raw_ = true;
}

void Terminal::restore(int row, int column) {
  crash_restore::disarm();
  if (displayFd_ >= 0) {
    std::string bytes = "\x1b[r\x1b[" + std::to_string(row) + ";" + std::to_string(column) +
                        "H\x1b[?7h\x1b[0 q\x1b[?25h\x1b[0m";
    writeWithin(displayFd_, bytes, kRestoreTimeoutMs);
  }
  if (raw_ && savedValid_) tcsetattr(keyboardFd_, TCSANOW, &saved_);
  raw_ = false;
}

}  // namespace torvex
