#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/crash_restore.h"
#include "platform/escape_sequences.h"
#include "platform/fd_sink.h"

namespace torvex {

namespace {

// What puts the display back after a crash, prepared at start: the modes
// reset as at the end, the cursor kept where it is around the reset of the
// scroll region, which moves it home.
std::string crashRestore() {
  std::string bytes(sequence::kSaveCursor);
  bytes += sequence::kWholeScreenScrolls;
  bytes += sequence::kRestoreCursor;
  for (const sequence::Setting& mode : sequence::kModes) bytes += mode.reset;
  bytes += sequence::kTextAttributes.reset;
  return bytes;
}

}  // namespace

Terminal::Terminal(int keyboardFd, int displayFd) : keyboardFd_(keyboardFd), displayFd_(displayFd) {
  crash_restore::prepareDisplay(displayFd, crashRestore());
}

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return kFallbackSize;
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

void Terminal::restore(int row, int column, int giveUpMs) {
  crash_restore::disarm();
  if (raw_ && savedValid_) tcsetattr(keyboardFd_, TCSANOW, &saved_);
  raw_ = false;
  if (displayFd_ >= 0) {
    // The scroll region first: setting it homes the cursor.
    std::string bytes(sequence::kWholeScreenScrolls);
    bytes += sequence::cursorPosition(row, column);
    for (const sequence::Setting& mode : sequence::kModes) bytes += mode.reset;
    bytes += sequence::kTextAttributes.reset;
    writeWithin(displayFd_, bytes, giveUpMs);
  }
}

}  // namespace torvex
